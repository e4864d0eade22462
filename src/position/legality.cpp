#include "position/position.h"

// Tried on a copy: a make and take back of a capture, en passant or promotion
// reorders the piece lists, and their order decides later move orders.
bool Position::isLegal(const Move& move) const {
    Position trial(*this);
    return trial.makeMove(move);
}
