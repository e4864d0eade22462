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

bool Position::makeMove(const Move& m) {
    const int side = sideToMove;
    // A king is never captured: such a move (possible only after "white" or
    // "black" left the side not to move in check) is refused outright.
    if (piece[m.to] == KING) return false;
    if (m.bits & BIT_CASTLE) {
        const Castling* c = castlingTo(m.to);
        if (c == nullptr || isAttacked(pieceLists.squareAt(side, KING, 0), opponent)) return false;
        for (int s : c->mustBeEmpty) {
            if (s != -1 && color[s] != EMPTY) return false;
        }
        for (int s : c->mustBeSafe) {
            if (isAttacked(s, opponent)) return false;
        }
        (side == WHITE ? whiteCastled : blackCastled) = true;
        pieceLists.replace(side, ROOK, c->rookFrom, c->rookTo);
        color[c->rookTo] = color[c->rookFrom];
        piece[c->rookTo] = piece[c->rookFrom];
        color[c->rookFrom] = EMPTY;
        piece[c->rookFrom] = EMPTY;
    }

    UndoRecord& u = undoStack[gamePly];
    u.move = m;
    u.captured = piece[m.to];
    u.savedCastleRights = castleRights;
    u.savedEpSquare = epSquare;
    u.savedFiftyCount = fiftyCount;
    ++searchPly;
    ++gamePly;

    castleRights &= castleMask[m.from] & castleMask[m.to];
    if (m.bits & BIT_PAWN_DOUBLE) epSquare = side == WHITE ? m.to + 8 : m.to - 8;
    else epSquare = -1;
    fiftyCount = (m.bits & (BIT_CAPTURE | BIT_PAWN_MOVE)) ? 0 : fiftyCount + 1;

    if (u.captured != EMPTY) pieceLists.remove(opponent, u.captured, m.to);
    color[m.to] = side;
    if (m.bits & BIT_PROMOTION) {
        pieceLists.remove(side, PAWN, m.from);
        pieceLists.add(side, m.promote, m.to);
        piece[m.to] = m.promote;
    } else {
        pieceLists.replace(side, piece[m.from], m.from, m.to);
        piece[m.to] = piece[m.from];
    }
    color[m.from] = EMPTY;
    piece[m.from] = EMPTY;
    if (m.bits & BIT_EN_PASSANT) {
        const int e = side == WHITE ? m.to + 8 : m.to - 8;
        pieceLists.remove(opponent, piece[e], e);
        color[e] = EMPTY;
        piece[e] = EMPTY;
    }

    sideToMove = opponent;
    opponent = side;
    if (isAttacked(pieceLists.squareAt(side, KING, 0), sideToMove)) {
        takeBack();
        return false;
    }
    return true;
}

void Position::takeBack() {
    const int side = opponent;
    sideToMove = side;
    opponent = 1 - side;
    --searchPly;
    --gamePly;
    const UndoRecord& u = undoStack[gamePly];
    const Move& m = u.move;
    castleRights = u.savedCastleRights;
    epSquare = u.savedEpSquare;
    fiftyCount = u.savedFiftyCount;

    color[m.from] = side;
    if (m.bits & BIT_PROMOTION) {
        pieceLists.add(side, PAWN, m.from);
        pieceLists.remove(side, m.promote, m.to);
        piece[m.from] = PAWN;
    } else {
        pieceLists.replace(side, piece[m.to], m.to, m.from);
        piece[m.from] = piece[m.to];
    }
    if (u.captured == EMPTY) {
        color[m.to] = EMPTY;
        piece[m.to] = EMPTY;
    } else {
        pieceLists.add(opponent, u.captured, m.to);
        color[m.to] = opponent;
        piece[m.to] = u.captured;
    }
    if (m.bits & BIT_CASTLE) {
        const Castling* c = castlingTo(m.to);
        (side == WHITE ? whiteCastled : blackCastled) = false;
        pieceLists.replace(side, ROOK, c->rookTo, c->rookFrom);
        color[c->rookFrom] = side;
        piece[c->rookFrom] = ROOK;
        color[c->rookTo] = EMPTY;
        piece[c->rookTo] = EMPTY;
    }
    if (m.bits & BIT_EN_PASSANT) {
        const int e = side == WHITE ? m.to + 8 : m.to - 8;
        pieceLists.add(opponent, PAWN, e);
        color[e] = opponent;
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
