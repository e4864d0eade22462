#include "eval/eval_tables.h"
#include "position/position.h"

// Dead draws by material alone: bare kings, a lone minor piece, or one bishop
// each on squares of the same colour. Knight against bishop, two knights, and
// bishop and knight are left to be played out.
bool Position::insufficientMaterial() const {
    const PieceLists& lists = pieceLists;
    for (int c = WHITE; c <= BLACK; ++c) {
        if (lists.count(c, PAWN) > 0 || lists.count(c, ROOK) > 0 || lists.count(c, QUEEN) > 0) return false;
    }
    const int wn = lists.count(WHITE, KNIGHT);
    const int bn = lists.count(BLACK, KNIGHT);
    const int wb = lists.count(WHITE, BISHOP);
    const int bb = lists.count(BLACK, BISHOP);
    const int knights = wn + bn;
    const int bishops = wb + bb;

    if (knights == 0 && bishops == 0) return true;
    if (knights == 1 && bishops == 0) return true;
    if (bishops == 1 && knights == 0) return true;
    return knights == 0 && wb == 1 && bb == 1 &&
           squareColor[lists.squareAt(WHITE, BISHOP, 0)] == squareColor[lists.squareAt(BLACK, BISHOP, 0)];
}
