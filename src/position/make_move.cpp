#include <bit>

#include "position/position.h"

namespace {

// Squares of the castlings, by the king's target square.
struct Castling {
    int kingTo;
    int mustBeEmpty[3];  // -1 ends the list
    int mustBeSafe[2];
    int rookFrom;
    int rookTo;
};

constexpr Castling castlings[4] = {
    {62, {61, 62, -1}, {61, 62}, 63, 61},
    {58, {57, 58, 59}, {58, 59}, 56, 59},
    {6, {5, 6, -1}, {5, 6}, 7, 5},
    {2, {1, 2, 3}, {2, 3}, 0, 3},
};

const Castling* castlingTo(int kingTo) {
    for (const Castling& c : castlings) {
        if (c.kingTo == kingTo) return &c;
    }
    return nullptr;
}

}  // namespace

// The move's fields are read into locals first: the writes to the board would
// otherwise force the compiler to read them again after each one.
//
// Legality: a castling or an en-passant capture is made and then tested; any
// other move is tested on the board as it would be after the move, before it
// is made, and a refused one only reorders the lists as making and taking it
// back would have done.
bool Position::makeMoveAny(const Move& move) {
    const int from = move.from;
    const int to = move.to;
    const int bits = move.bits;
    const int side = sideToMove;
    const int enemy = opponent;
    const int captured = piece[to];
    const int type = piece[from];
    // A king is never captured: such a move (possible only after "white" or
    // "black" left the side not to move in check) is refused outright.
    if (captured == KING) return false;
    const bool testAfter = bits & (BIT_CASTLE | BIT_EN_PASSANT);
    if ((bits & BIT_CASTLE) && !moveCastlingRook(side, to)) return false;
    PieceLists& lists = pieceLists;
    if (!testAfter && exposesKing(from, to, type == KING)) {
        if (captured != EMPTY) lists.swapWithLast(enemy, captured, to);
        if (bits & BIT_PROMOTION) lists.swapWithLast(side, PAWN, from);
        return false;
    }

    recordMove(move, captured);

    if (captured != EMPTY) lists.take(enemy, captured, to);
    color[to] = side;
    if (bits & BIT_PROMOTION) {
        const int promote = move.promote;
        lists.take(side, PAWN, from);
        lists.add(side, promote, to);
        piece[to] = promote;
    } else {
        lists.move(side, type, from, to);
        piece[to] = type;
    }
    color[from] = EMPTY;
    piece[from] = EMPTY;
    if (bits & BIT_EN_PASSANT) {
        const int e = side == WHITE ? to + 8 : to - 8;
        lists.take(enemy, PAWN, e);
        color[e] = EMPTY;
        piece[e] = EMPTY;
    }

    sideToMove = enemy;
    opponent = side;
    if (testAfter && isAttacked(std::countr_zero(lists.sets[side][KING]), enemy)) {
        takeBack();
        return false;
    }
    return true;
}

// Castling and en passant are made and taken back. A castling keeps every
// list entry in its place; an en-passant capture moves the captured pawn's
// entry, so for it the lists are restored from a copy, kept out of line to
// spare isLegal's common path.
[[gnu::noinline]] static bool legalEnPassant(Position& p, const Move& move) {
    const PieceLists before = p.pieceLists;
    const bool legal = p.makeMove(move);
    if (legal) p.takeBack();
    p.pieceLists = before;
    return legal;
}

// Found without making the move, but for castling and en passant. Unlike a
// refused makeMove it leaves the list order alone, so it serves counting and
// the book, not the search.
bool Position::isLegal(const Move& move) {
    if (piece[move.to] == KING) return false;
    if (move.bits & BIT_EN_PASSANT) return legalEnPassant(*this, move);
    if (move.bits & BIT_CASTLE) {
        if (!makeMove(move)) return false;
        takeBack();
        return true;
    }
    return !exposesKing(move.from, move.to, piece[move.from] == KING);
}

// Tests a castling's squares and, when it may be made, moves its rook and
// marks the side castled; the king moves as any piece does. The tests only
// read the board, so their order decides nothing but the cost: the empty
// squares, the cheapest and most often failed, come first.
bool Position::moveCastlingRook(int side, int kingTo) {
    const Castling* c = castlingTo(kingTo);
    if (c == nullptr) return false;
    for (int s : c->mustBeEmpty) {
        if (s != -1 && color[s] != EMPTY) return false;
    }
    if (isAttacked(pieceLists.squareAt(side, KING, 0), opponent)) return false;
    for (int s : c->mustBeSafe) {
        if (isAttacked(s, opponent)) return false;
    }
    (side == WHITE ? whiteCastled : blackCastled) = true;
    pieceLists.move(side, ROOK, c->rookFrom, c->rookTo);
    color[c->rookTo] = side;
    piece[c->rookTo] = ROOK;
    color[c->rookFrom] = EMPTY;
    piece[c->rookFrom] = EMPTY;
    return true;
}

// Any move, castling, en passant and promotions included (takeBack keeps the
// common case inline).
void Position::takeBackAny() {
    const int side = opponent;
    const int enemy = 1 - side;
    sideToMove = side;
    opponent = enemy;
    --searchPly;
    const UndoRecord& u = undoStack[--gamePly];
    const int from = u.move.from;
    const int to = u.move.to;
    const int bits = u.move.bits;
    const int promote = u.move.promote;
    const int captured = u.captured;
    castleRights = u.savedCastleRights;
    epSquare = u.savedEpSquare;
    fiftyCount = u.savedFiftyCount;

    PieceLists& lists = pieceLists;
    color[from] = side;
    if (bits & BIT_PROMOTION) {
        lists.add(side, PAWN, from);
        lists.take(side, promote, to);
        piece[from] = PAWN;
    } else {
        const int type = piece[to];
        lists.move(side, type, to, from);
        piece[from] = type;
    }
    color[to] = captured == EMPTY ? EMPTY : enemy;
    piece[to] = captured;
    if (captured != EMPTY) lists.add(enemy, captured, to);
    if (bits & BIT_CASTLE) {
        const Castling* c = castlingTo(to);
        (side == WHITE ? whiteCastled : blackCastled) = false;
        lists.move(side, ROOK, c->rookTo, c->rookFrom);
        color[c->rookFrom] = side;
        piece[c->rookFrom] = ROOK;
        color[c->rookTo] = EMPTY;
        piece[c->rookTo] = EMPTY;
    }
    if (bits & BIT_EN_PASSANT) {
        const int e = side == WHITE ? to + 8 : to - 8;
        lists.add(enemy, PAWN, e);
        color[e] = enemy;
        piece[e] = PAWN;
    }
}

// The attack test on the board as it stands (see attackedOn).
bool Position::isAttacked(int t, int c) const { return attackedOn(t, c, pieceLists.all(), ~Bitboard{0}); }
