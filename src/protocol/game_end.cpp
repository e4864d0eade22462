#include <algorithm>
#include <cstdio>

#include "position/position.h"
#include "protocol/main.h"

namespace {

// Takes back the first root move that makeMove accepts, if any.
bool hasLegalMove(Position& position) {
    for (int i = 0; i < position.rootMoveCount(); ++i) {
        if (position.makeMove(position.moveStack[i])) {
            position.takeBack();
            return true;
        }
    }
    return false;
}

// Counts the earlier points since the last capture or pawn move at which the
// moves walked over cancel out square by square. Pieces, side to move and
// rights are not compared: a position standing on the board for the fourth
// time gives 3.
int repetitionCount(const Position& position) {
    int diff[64] = {};
    int changed = 0;
    int count = 0;
    const int lowest = std::max(position.gamePly - 1 - position.fiftyCount, 0);
    for (int i = position.gamePly - 1; i >= lowest; --i) {
        const Move& move = position.undoStack[i].move;
        changed += ++diff[move.from] == 0 ? -1 : 1;
        changed += --diff[move.to] == 0 ? -1 : 1;
        if (changed == 0) ++count;
    }
    return count;
}

const char* resultLine(Position& position) {
    if (!hasLegalMove(position)) {
        if (!position.inCheck(position.sideToMove)) return "1/2-1/2 {Stalemate}\n";
        return position.sideToMove == BLACK ? "1-0 {Black mated}\n" : "0-1 {White mated}\n";
    }
    if (position.fiftyCount > 3 && repetitionCount(position) == 3) return "1/2-1/2 {Draw by repetition}\n";
    if (position.fiftyCount >= 100) return "1/2-1/2 {Draw by fifty move rule}\n";
    if (position.insufficientMaterial()) return "1/2-1/2 {Draw insufficient material}\n";
    return nullptr;
}

}  // namespace

// At most one line, in this precedence: mate or stalemate, repetition, the
// fifty-move rule, insufficient material. The position is left as it was.
void Main::checkGameEnd(Position& position) {
    if (const char* line = resultLine(position)) std::printf("%s", line);
    std::fflush(stdout);
}
