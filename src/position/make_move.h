#pragma once

// Included at the end of position.h: the common cases of makeMove and
// takeBack, and the attack test they use, inline in the search's loops (and
// forced to be: across source files the optimiser would otherwise call them
// in the engine, which holds more code than the bench). The full rules
// (castling, en passant, promotions) are in make_move.cpp.
#include <bit>
#include <cstring>

#include "position/position.h"

// A move that is no castling, en passant or promotion is taken back here, in
// the caller; the others by takeBackAny.
[[gnu::always_inline]] inline void Position::takeBack() {
    const UndoRecord& u = undoStack[gamePly - 1];
    if (u.move.bits & (BIT_PROMOTION | BIT_CASTLE | BIT_EN_PASSANT)) {
        takeBackAny();
        return;
    }
    const int side = opponent;
    const int enemy = sideToMove;
    sideToMove = side;
    opponent = enemy;
    --searchPly;
    --gamePly;
    const int from = u.move.from;
    const int to = u.move.to;
    const int captured = u.captured;
    std::memcpy(&castleRights, &u.savedCastleRights, 2);
    fiftyCount = u.savedFiftyCount;

    const int type = piece[to];
    pieceLists.move(side, type, to, from);
    color[from] = side;
    piece[from] = type;
    color[to] = captured == EMPTY ? EMPTY : enemy;
    piece[to] = captured;
    if (captured != EMPTY) pieceLists.add(enemy, captured, to);
}

// The enemy rooks, bishops and queens on one of t's lines, seen through
// every other piece.
inline Bitboard linedSliders(int t, const Bitboard* theirs) {
    return (BB.rookLines[t] & (theirs[ROOK] | theirs[QUEEN])) | (BB.bishopLines[t] & (theirs[BISHOP] | theirs[QUEEN]));
}

// The attack test on a board with the given occupancy, counting only the
// pieces of c on `standing` squares. A slider on one of t's lines attacks it
// when nothing stands between them.
[[gnu::always_inline]] inline bool Position::attackedOn(int t, int c, Bitboard occupied, Bitboard standing) const {
    const Bitboard* theirs = pieceLists.sets[c];
    if (((BB.pawnAttackers[c][t] & theirs[PAWN]) | (BB.knight[t] & theirs[KNIGHT]) | (BB.king[t] & theirs[KING])) &
        standing)
        return true;
    Bitboard sliders = linedSliders(t, theirs) & standing;
    for (; sliders; sliders &= sliders - 1) {
        if (!(BB.between[t][std::countr_zero(sliders)] & occupied)) return true;
    }
    return false;
}

// Inline: the search asks it at every node, the leaves included.
[[gnu::always_inline]] inline bool Position::inCheck(int c) const {
    return attackedOn(pieceLists.squareAt(c, KING, 0), 1 - c, pieceLists.all(), ~Bitboard{0});
}

// The walk over the enemy sliders (of `theirs`) on the king's lines: the
// pieces of `side` that stand alone between the king and one of them. With
// STOP_AT_CHECK, every square as soon as a slider has nothing between (a
// check); otherwise such sliders are added to `checkers`.
template <bool STOP_AT_CHECK>
[[gnu::always_inline]] inline Bitboard linePins(const PieceLists& lists, int side, int king, const Bitboard* theirs,
                                                Bitboard& checkers) {
    const Bitboard occupied = lists.all();
    Bitboard pinned = 0;
    for (Bitboard sliders = linedSliders(king, theirs); sliders; sliders &= sliders - 1) {
        const int s = std::countr_zero(sliders);
        const Bitboard between = BB.between[king][s] & occupied;
        if (STOP_AT_CHECK && !between) return ~Bitboard{0};
        if (!between) checkers |= bitOf(s);
        else if (!(between & (between - 1))) pinned |= between;
    }
    return pinned & lists.occupied[side];
}

// The enemy pawns, knights and king that attack the side to move's king.
inline Bitboard closeCheckers(const PieceLists& lists, int king, int enemy) {
    const Bitboard* theirs = lists.sets[enemy];
    return (BB.pawnAttackers[enemy][king] & theirs[PAWN]) | (BB.knight[king] & theirs[KNIGHT]) |
           (BB.king[king] & theirs[KING]);
}

inline Bitboard Position::pinnedPieces() const {
    Bitboard checkers = 0;
    return linePins<false>(pieceLists, sideToMove, pieceLists.squareAt(sideToMove, KING, 0), pieceLists.sets[opponent],
                           checkers);
}

// One walk over the enemy sliders on the king's lines finds both the pins
// and the checks they give.
inline Bitboard Position::unsafeSquares() const {
    const int king = pieceLists.squareAt(sideToMove, KING, 0);
    if (closeCheckers(pieceLists, king, opponent)) return ~Bitboard{0};
    Bitboard checkers = 0;
    return linePins<true>(pieceLists, sideToMove, king, pieceLists.sets[opponent], checkers);
}

inline KingGuard Position::kingGuard() const {
    const int king = pieceLists.squareAt(sideToMove, KING, 0);
    Bitboard checkers = closeCheckers(pieceLists, king, opponent);
    const Bitboard pinned = linePins<false>(pieceLists, sideToMove, king, pieceLists.sets[opponent], checkers);
    if (!checkers) return {pinned, ~Bitboard{0}};
    if (checkers & (checkers - 1)) return {pinned, 0};
    return {pinned, checkers | BB.between[king][std::countr_zero(checkers)]};
}

// Would the side to move's king stand attacked once the piece on `from` went
// to `to` (taking what stands there)?
[[gnu::always_inline]] inline bool Position::exposesKing(int from, int to, bool kingMoves) const {
    const PieceLists& lists = pieceLists;
    const int king = kingMoves ? to : std::countr_zero(lists.sets[sideToMove][KING]);
    const Bitboard occupied = (lists.all() & ~bitOf(from)) | bitOf(to);
    return attackedOn(king, opponent, occupied, ~bitOf(to));
}

// makeMove's test of the king for a move that is no castling, en passant or
// promotion: a move that is not the king's and goes to none of the targets is
// refused as it stands.
inline bool Position::passesKingTest(int from, int to, int type, Bitboard targets) const {
    if (type == KING) return !exposesKing(from, to, true);
    return ((targets >> to) & 1) && !exposesKing(from, to, false);
}

// The tests are those makeMove makes, on the same board; a pinned piece
// cannot move in check (it can neither take the checker nor step between it
// and the king without leaving its line).
inline bool Position::refusesWithoutTrace(const Move& move, const KingGuard& guard) const {
    if (move.bits & (BIT_CAPTURE | BIT_PROMOTION | BIT_EN_PASSANT | BIT_CASTLE)) return false;
    if (piece[move.from] == KING) return exposesKing(move.from, move.to, true);
    return !((guard.targets >> move.to) & 1) || ((guard.unsafe >> move.from) & 1);
}

// The undo record of a move about to be made, the ply counters, and the
// rights, en-passant square and fifty-move count after it (both makes).
[[gnu::always_inline]] inline void Position::recordMove(const Move& move, int captured) {
    const int from = move.from;
    const int to = move.to;
    const int bits = move.bits;
    UndoRecord& u = undoStack[gamePly];
    u.move = move;
    u.captured = static_cast<int8_t>(captured);
    std::memcpy(&u.savedCastleRights, &castleRights, 2);
    u.savedFiftyCount = fiftyCount;
    ++searchPly;
    ++gamePly;
    castleRights &= castleMask[from] & castleMask[to];
    epSquare = (bits & BIT_PAWN_DOUBLE) ? (sideToMove == WHITE ? to + 8 : to - 8) : -1;
    fiftyCount = (bits & (BIT_CAPTURE | BIT_PAWN_MOVE)) ? 0 : fiftyCount + 1;
}

// A move that is no castling, en passant or promotion is made here, in the
// caller; the others by makeMoveAny, which holds the full rules.
[[gnu::always_inline]] inline bool Position::makeMove(const Move& move, Bitboard unsafe, Bitboard targets) {
    const int bits = move.bits;
    if (bits & (BIT_PROMOTION | BIT_CASTLE | BIT_EN_PASSANT)) return makeMoveAny(move);
    const int from = move.from;
    const int to = move.to;
    const int side = sideToMove;
    const int enemy = opponent;
    const int captured = piece[to];
    const int type = piece[from];
    if (captured == KING) return false;
    PieceLists& lists = pieceLists;
    if (((unsafe & bitOf(from)) || type == KING || !(targets & bitOf(to))) &&
        !passesKingTest(from, to, type, targets)) {
        if (captured != EMPTY) lists.swapWithLast(enemy, captured, to);
        return false;
    }

    recordMove(move, captured);

    if (captured != EMPTY) lists.take(enemy, captured, to);
    lists.move(side, type, from, to);
    color[to] = side;
    piece[to] = type;
    color[from] = EMPTY;
    piece[from] = EMPTY;
    sideToMove = enemy;
    opponent = side;
    return true;
}
