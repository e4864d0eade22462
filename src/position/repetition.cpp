#include "position/position.h"

namespace {

// Walks the reversible part of the game history backwards, keeping per square
// the balance of pieces that left (+1) and arrived (-1). Whenever no square is
// out of balance the piece placement equals the current one. Only squares are
// compared: rights and which piece stands where are ignored, and so is the
// side to move unless SameSide, which counts only the returns an even number
// of plies back. Without it a position standing on the board for the fourth
// time counts 3, but so can one whose placement stood there with the other
// side to move (a king's triangle cancels over an odd number of plies).
template <bool SameSide>
int countReturns(const Position& p) {
    if (p.fiftyCount <= 3) return 0;
    int diff[64] = {};
    int changed = 0;
    int count = 0;
    int lowest = p.gamePly - 1 - p.fiftyCount;
    if (lowest < 0) lowest = 0;
    for (int i = p.gamePly - 1; i >= lowest; --i) {
        const Move& m = p.undoStack[i].move;
        changed += ++diff[m.from] == 0 ? -1 : 1;
        changed += --diff[m.to] == 0 ? -1 : 1;
        if (changed == 0 && (!SameSide || (p.gamePly - i) % 2 == 0)) ++count;
    }
    return count;
}

}  // namespace

int Position::repetitionCount() const { return countReturns<false>(*this); }

int Position::sameSideRepetitionCount() const { return countReturns<true>(*this); }
