#include "position/position.h"

namespace {

struct RightHome {
    int right;
    int kingSquare;
    int rookSquare;
    int color;
};

constexpr RightHome rightHomes[] = {
    {CASTLE_WK, 60, 63, WHITE},
    {CASTLE_WQ, 60, 56, WHITE},
    {CASTLE_BK, 4, 7, BLACK},
    {CASTLE_BQ, 4, 0, BLACK},
};

}  // namespace

bool Position::isGameStateConsistent() const {
    if (!isConsistent() || !boardIsPlayable()) return false;
    if (castleRights < 0 || castleRights > 15) return false;
    for (const RightHome& h : rightHomes) {
        if (!(castleRights & h.right)) continue;
        const bool atHome = color[h.kingSquare] == h.color && piece[h.kingSquare] == KING &&
                            color[h.rookSquare] == h.color && piece[h.rookSquare] == ROOK;
        if (!atHome) return false;
    }
    // The square a pawn of the side not to move has just passed over: empty,
    // with its start square empty and the pawn one square further on.
    if (epSquare != -1) {
        const int passed = sideToMove == WHITE ? 16 : 40;
        const int forward = sideToMove == WHITE ? 8 : -8;
        if (epSquare < passed || epSquare >= passed + 8) return false;
        if (piece[epSquare] != EMPTY || piece[epSquare - forward] != EMPTY) return false;
        if (piece[epSquare + forward] != PAWN || color[epSquare + forward] != opponent) return false;
    }
    if (fiftyCount < 0 || searchPly > gamePly) return false;
    return gamePly == 0 || !inCheck(opponent);
}
