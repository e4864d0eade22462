#include "position/position.h"

// Walks the reversible part of the game history backwards, keeping per square
// the balance of pieces that left (+1) and arrived (-1). Whenever no square is
// out of balance the piece placement equals the current one. Only squares are
// compared: side to move, rights and which piece stands where are ignored, so
// a position standing on the board for the fourth time counts 3.
int Position::repetitionCount() const {
    if (fiftyCount <= 3) return 0;
    int diff[64] = {};
    int changed = 0;
    int count = 0;
    int lowest = gamePly - 1 - fiftyCount;
    if (lowest < 0) lowest = 0;
    for (int i = gamePly - 1; i >= lowest; --i) {
        const Move& m = undoStack[i].move;
        changed += ++diff[m.from] == 0 ? -1 : 1;
        changed += --diff[m.to] == 0 ? -1 : 1;
        if (changed == 0) ++count;
    }
    return count;
}
