#pragma once

#include <cstdint>
#include <string>

// Colours, piece types and the empty marker shared by both board arrays.
constexpr int WHITE = 0;
constexpr int BLACK = 1;
constexpr int PAWN = 0;
constexpr int KNIGHT = 1;
constexpr int BISHOP = 2;
constexpr int ROOK = 3;
constexpr int QUEEN = 4;
constexpr int KING = 5;
constexpr int EMPTY = 6;

// Kind flags of a move.
constexpr int BIT_CAPTURE = 1;
constexpr int BIT_CASTLE = 2;
constexpr int BIT_EN_PASSANT = 4;
constexpr int BIT_PAWN_DOUBLE = 8;
constexpr int BIT_PAWN_MOVE = 16;
constexpr int BIT_PROMOTION = 32;

// One generated move, eight bytes. A move whose `from` is negative is "no
// move": it marks empty principal-variation entries and the absence of a
// search result.
struct Move {
    int8_t from = -1;
    int8_t to = -1;
    int8_t promote = 0;
    uint8_t bits = 0;
    int32_t score = 0;

    Move() = default;
    constexpr Move(int from, int to, int promote, int bits, int score)
        : from(static_cast<int8_t>(from)), to(static_cast<int8_t>(to)), promote(static_cast<int8_t>(promote)),
          bits(static_cast<uint8_t>(bits)), score(score) {}

    bool isNone() const { return from < 0; }

    // Coordinate text: e2e4, e1g1 for castling, e7e8q for a promotion.
    std::string toText() const;
};

// What makeMove keeps so that takeBack can restore the position exactly.
// `move` is a copy: the moveStack slot it came from is rewritten by the next
// generation at that ply, while the game history still needs the move.
// The fifty-move count is as wide as the position's: "white" and "black"
// forget the history but keep the count, so a long session takes it past
// any 16-bit range.
struct UndoRecord {
    Move move;
    int8_t captured = EMPTY;
    int8_t savedCastleRights = 0;
    int8_t savedEpSquare = -1;
    int32_t savedFiftyCount = 0;

    std::string toText() const { return move.toText(); }
};
static_assert(sizeof(UndoRecord) == 16, "the undo stack's entries stay 16 bytes");
