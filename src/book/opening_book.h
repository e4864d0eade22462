#pragma once

#include <array>
#include <string_view>

#include "position/move.h"

class Position;

// The built-in opening book: lines of coordinate moves from the initial
// position. The game is recognised by its move history, not by the board.
class OpeningBook {
public:
    static constexpr int BOOK_LINE_COUNT = 386;
    static constexpr int BOOK_MAX_PLY = 25;
    static constexpr int BOOK_MAX_CANDIDATES = 50;

    static const std::array<std::string_view, BOOK_LINE_COUNT> bookLines;

    // A weighted random book move among the root moves of `position`, or a
    // move with isNone() when the book is off or has nothing to offer.
    static Move probe(Position& position);
};
