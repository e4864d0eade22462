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

// The move is copied and its fields read into locals first: the writes to the
// board would otherwise force the compiler to read them again after each one.
bool Position::makeMove(const Move& move) {
    const Move m = move;
    const int from = m.from;
    const int to = m.to;
    const int bits = m.bits;
    const int side = sideToMove;
    const int enemy = opponent;
    const int captured = piece[to];
    // A king is never captured: such a move (possible only after "white" or
    // "black" left the side not to move in check) is refused outright.
    if (captured == KING) return false;
    if ((bits & BIT_CASTLE) && !moveCastlingRook(side, to)) return false;

    UndoRecord& u = undoStack[gamePly];
    u.move = m;
    u.captured = captured;
    u.savedCastleRights = castleRights;
    u.savedEpSquare = epSquare;
    u.savedFiftyCount = fiftyCount;
    ++searchPly;
    ++gamePly;

    castleRights &= castleMask[from] & castleMask[to];
    epSquare = (bits & BIT_PAWN_DOUBLE) ? (side == WHITE ? to + 8 : to - 8) : -1;
    fiftyCount = (bits & (BIT_CAPTURE | BIT_PAWN_MOVE)) ? 0 : fiftyCount + 1;

    if (captured != EMPTY) pieceLists.remove(enemy, captured, to);
    color[to] = side;
    if (bits & BIT_PROMOTION) {
        pieceLists.remove(side, PAWN, from);
        pieceLists.add(side, m.promote, to);
        piece[to] = m.promote;
    } else {
        const int type = piece[from];
        pieceLists.replace(side, type, from, to);
        piece[to] = type;
    }
    color[from] = EMPTY;
    piece[from] = EMPTY;
    if (bits & BIT_EN_PASSANT) {
        const int e = side == WHITE ? to + 8 : to - 8;
        pieceLists.remove(enemy, PAWN, e);
        color[e] = EMPTY;
        piece[e] = EMPTY;
    }

    sideToMove = enemy;
    opponent = side;
    if (isAttacked(pieceLists.squareAt(side, KING, 0), enemy)) {
        takeBack();
        return false;
    }
    return true;
}

// Tests a castling's squares and, when it may be made, moves its rook and
// marks the side castled; the king moves as any piece does.
bool Position::moveCastlingRook(int side, int kingTo) {
    const Castling* c = castlingTo(kingTo);
    if (c == nullptr || isAttacked(pieceLists.squareAt(side, KING, 0), opponent)) return false;
    for (int s : c->mustBeEmpty) {
        if (s != -1 && color[s] != EMPTY) return false;
    }
    for (int s : c->mustBeSafe) {
        if (isAttacked(s, opponent)) return false;
    }
    (side == WHITE ? whiteCastled : blackCastled) = true;
    pieceLists.replace(side, ROOK, c->rookFrom, c->rookTo);
    color[c->rookTo] = side;
    piece[c->rookTo] = ROOK;
    color[c->rookFrom] = EMPTY;
    piece[c->rookFrom] = EMPTY;
    return true;
}

void Position::takeBack() {
    const int side = opponent;
    const int enemy = 1 - side;
    sideToMove = side;
    opponent = enemy;
    --searchPly;
    --gamePly;
    const UndoRecord& u = undoStack[gamePly];
    const Move m = u.move;
    const int from = m.from;
    const int to = m.to;
    const int bits = m.bits;
    const int captured = u.captured;
    castleRights = u.savedCastleRights;
    epSquare = u.savedEpSquare;
    fiftyCount = u.savedFiftyCount;

    color[from] = side;
    if (bits & BIT_PROMOTION) {
        pieceLists.add(side, PAWN, from);
        pieceLists.remove(side, m.promote, to);
        piece[from] = PAWN;
    } else {
        const int type = piece[to];
        pieceLists.replace(side, type, to, from);
        piece[from] = type;
    }
    if (captured == EMPTY) {
        color[to] = EMPTY;
        piece[to] = EMPTY;
    } else {
        pieceLists.add(enemy, captured, to);
        color[to] = enemy;
        piece[to] = captured;
    }
    if (bits & BIT_CASTLE) {
        const Castling* c = castlingTo(to);
        (side == WHITE ? whiteCastled : blackCastled) = false;
        pieceLists.replace(side, ROOK, c->rookTo, c->rookFrom);
        color[c->rookFrom] = side;
        piece[c->rookFrom] = ROOK;
        color[c->rookTo] = EMPTY;
        piece[c->rookTo] = EMPTY;
    }
    if (bits & BIT_EN_PASSANT) {
        const int e = side == WHITE ? to + 8 : to - 8;
        pieceLists.add(enemy, PAWN, e);
        color[e] = enemy;
        piece[e] = PAWN;
    }
}

// Pawns, knights and the king by the squares they would attack t from; each
// slider direction by the nearest occupied square from t, and only where a
// slider of c stands somewhere on that ray.
bool Position::isAttacked(int t, int c) const {
    const PieceLists& lists = pieceLists;
    const Bitboard* own = lists.sets[c];
    if ((BB.pawnAttackers[c][t] & own[PAWN]) | (BB.knight[t] & own[KNIGHT]) | (BB.king[t] & own[KING])) return true;
    const Bitboard occupied = lists.all();
    auto hits = [&](Bitboard sliders, int first) {
        for (int d = first; d < first + 4; ++d) {
            const Bitboard ray = BB.rays[t][d];
            if ((ray & sliders) && (sliders & bitOf(nearest(ray & occupied, d)))) return true;
        }
        return false;
    };
    const Bitboard straight = own[ROOK] | own[QUEEN];
    const Bitboard diagonal = own[BISHOP] | own[QUEEN];
    return ((BB.rookLines[t] & straight) && hits(straight, ROOK_DIRECTIONS)) ||
           ((BB.bishopLines[t] & diagonal) && hits(diagonal, BISHOP_DIRECTIONS));
}

bool Position::inCheck(int c) const { return isAttacked(pieceLists.squareAt(c, KING, 0), 1 - c); }
