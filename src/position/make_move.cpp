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

// Each slider walks only the ray that can hold t: the result is the same as
// walking all four, since t lies on at most one of them.
bool Position::isAttacked(int t, int c) const {
    // The ray of `rays` from s that holds t, walked up to t: is it clear?
    auto clearUpTo = [&](const int* ray) {
        for (; *ray != t; ++ray) {
            if (color[*ray] != EMPTY) return false;
        }
        return true;
    };
    auto rookHits = [&](int s) {
        if (s == t) return false;
        if (fileOf(s) == fileOf(t)) return clearUpTo(rookRays[s][t > s ? 0 : 1]);
        if (rowOf(s) == rowOf(t)) return clearUpTo(rookRays[s][t < s ? 2 : 3]);
        return false;
    };
    auto bishopHits = [&](int s) {
        if (!sameDiagonal[s][t]) return false;
        const int d = t > s ? ((t - s) % 9 == 0 ? 0 : 1) : ((s - t) % 9 == 0 ? 2 : 3);
        return clearUpTo(bishopRays[s][d]);
    };
    const PieceLists& lists = pieceLists;

    for (int i = 0; i < lists.count(c, QUEEN); ++i) {
        const int s = lists.squareAt(c, QUEEN, i);
        if (rookHits(s) || bishopHits(s)) return true;
    }
    for (int i = 0; i < lists.count(c, BISHOP); ++i) {
        if (bishopHits(lists.squareAt(c, BISHOP, i))) return true;
    }
    for (int i = 0; i < lists.count(c, ROOK); ++i) {
        if (rookHits(lists.squareAt(c, ROOK, i))) return true;
    }
    for (int i = 0; i < lists.count(c, PAWN); ++i) {
        const int p = lists.squareAt(c, PAWN, i);
        if (c == WHITE) {
            if ((t == p - 9 && fileOf(p) != 0) || (t == p - 7 && fileOf(p) != 7)) return true;
        } else {
            if ((t == p + 7 && fileOf(p) != 0) || (t == p + 9 && fileOf(p) != 7)) return true;
        }
    }
    for (int i = 0; i < lists.count(c, KNIGHT); ++i) {
        if (knightAttack[lists.squareAt(c, KNIGHT, i)][t]) return true;
    }
    return kingAttack[lists.squareAt(c, KING, 0)][t];
}

bool Position::inCheck(int c) const { return isAttacked(pieceLists.squareAt(c, KING, 0), 1 - c); }
