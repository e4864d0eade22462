#include "position/position.h"

// Both generators append the side to move's moves at firstMove[searchPly + 1]
// with their ordering scores. The order of the moves follows the piece lists
// and the ray tables; the search picks by score, but the move-text lookup and
// the tie-breaking of equal scores depend on this order.

void Position::writeMove(int from, int to, int promote, int bits, int score) {
    moveStack[firstMove[searchPly + 1]++] = Move{from, to, promote, bits, score};
}

void Position::pushMove(int from, int to, int bits) {
    const int score = piece[to] == EMPTY ? history[from][to]
                                         : 100000 + 10 * pieceValue[piece[to]] - pieceValue[piece[from]];
    writeMove(from, to, 0, bits, score);
}

void Position::pushPawnMove(int from, int to, int bits) {
    const int score = piece[to] == EMPTY ? history[from][to] : 99900 + 10 * pieceValue[piece[to]];
    writeMove(from, to, 0, bits, score);
}

// Knight, bishop, rook, queen: the move-text lookup relies on this order.
void Position::pushPromotions(int from, int to, int bits) {
    for (int type = KNIGHT; type <= QUEEN; ++type) writeMove(from, to, type, bits, 100000 + pieceValue[type]);
}

void Position::pushQueenPromotion(int from, int to, int bits) { writeMove(from, to, QUEEN, bits, 100900); }

void Position::pushCastle(int from, int to) { writeMove(from, to, 0, BIT_CASTLE, history[from][to]); }

namespace {

constexpr bool onLastRank(int s) { return s < 8 || s >= 56; }

}  // namespace

void Position::generateMoves() { generate<true>(); }
void Position::generateCaptures() { generate<false>(); }

// One walk over the pieces serves both generators. The full generation
// (withQuiet) lists every pseudo-legal move and counts bishop and queen moves
// into mobility; the capture generation lists captures, promotions (to a queen
// only) and en passant, and leaves mobility at 0, 0.
// Order: pawns, rooks, bishops, knights, king, queens, castling, en passant.
template <bool withQuiet>
void Position::generate() {
    firstMove[searchPly + 1] = firstMove[searchPly];
    mobility[0] = 0;
    mobility[1] = 0;
    const int side = sideToMove;
    const int enemy = opponent;
    const PieceLists& lists = pieceLists;

    // Pawns: the capture towards the a-file, the one towards the h-file, then
    // the step and the double step.
    const bool white = side == WHITE;
    const int leftCapture = white ? -9 : 7;
    const int rightCapture = white ? -7 : 9;
    const int step = white ? -8 : 8;
    auto promote = [&](int from, int to, int bits) {
        if constexpr (withQuiet) pushPromotions(from, to, bits);
        else pushQueenPromotion(from, to, bits);
    };
    for (int i = 0; i < lists.count(side, PAWN); ++i) {
        const int s = lists.squareAt(side, PAWN, i);
        const int f = fileOf(s);
        for (int offset : {leftCapture, rightCapture}) {
            if (offset == leftCapture ? f == 0 : f == 7) continue;
            const int t = s + offset;
            if (color[t] != enemy) continue;
            if (onLastRank(t)) promote(s, t, BIT_CAPTURE | BIT_PAWN_MOVE | BIT_PROMOTION);
            else pushPawnMove(s, t, BIT_CAPTURE | BIT_PAWN_MOVE);
        }
        const int t = s + step;
        if (color[t] != EMPTY) continue;
        if (onLastRank(t)) {
            promote(s, t, BIT_PAWN_MOVE | BIT_PROMOTION);
        } else if constexpr (withQuiet) {
            pushPawnMove(s, t, BIT_PAWN_MOVE);
            const bool home = white ? s >= 48 : s < 16;
            if (home && color[t + step] == EMPTY) pushPawnMove(s, t + step, BIT_PAWN_MOVE | BIT_PAWN_DOUBLE);
        }
    }

    // Sliders stop at the first occupied square of each ray.
    auto slide = [&](int s, const int (&rays)[4][8], bool countsMobility) {
        for (int d = 0; d < 4; ++d) {
            for (const int* t = rays[d]; *t != -1; ++t) {
                if (color[*t] == side) break;
                if (color[*t] == enemy) {
                    if (withQuiet && countsMobility) ++mobility[side];
                    pushMove(s, *t, BIT_CAPTURE);
                    break;
                }
                if constexpr (withQuiet) {
                    if (countsMobility) ++mobility[side];
                    pushMove(s, *t, 0);
                }
            }
        }
    };
    auto jump = [&](int s, const int (&targets)[9]) {
        for (const int* t = targets; *t != -1; ++t) {
            if (color[*t] == enemy) pushMove(s, *t, BIT_CAPTURE);
            else if (withQuiet && color[*t] == EMPTY) pushMove(s, *t, 0);
        }
    };

    for (int i = 0; i < lists.count(side, ROOK); ++i) {
        const int s = lists.squareAt(side, ROOK, i);
        slide(s, rookRays[s], false);
    }
    for (int i = 0; i < lists.count(side, BISHOP); ++i) {
        const int s = lists.squareAt(side, BISHOP, i);
        slide(s, bishopRays[s], true);
    }
    for (int i = 0; i < lists.count(side, KNIGHT); ++i) {
        const int s = lists.squareAt(side, KNIGHT, i);
        jump(s, knightTargets[s]);
    }
    const int king = lists.squareAt(side, KING, 0);
    jump(king, kingTargets[king]);
    for (int i = 0; i < lists.count(side, QUEEN); ++i) {
        const int s = lists.squareAt(side, QUEEN, i);
        slide(s, rookRays[s], true);
        slide(s, bishopRays[s], true);
    }

    if constexpr (withQuiet) {
        // Castling is listed on the rights alone; makeMove tests the squares.
        if (white) {
            if (castleRights & CASTLE_WK) pushCastle(60, 62);
            if (castleRights & CASTLE_WQ) pushCastle(60, 58);
        } else {
            if (castleRights & CASTLE_BK) pushCastle(4, 6);
            if (castleRights & CASTLE_BQ) pushCastle(4, 2);
        }
    }

    // En passant: the capturer on the a-file side of the target first.
    const int e = epSquare;
    if (e == -1) return;
    const int fromLeft = white ? e + 7 : e - 9;
    const int fromRight = white ? e + 9 : e - 7;
    if (fileOf(e) != 0 && color[fromLeft] == side && piece[fromLeft] == PAWN)
        pushMove(fromLeft, e, BIT_CAPTURE | BIT_EN_PASSANT | BIT_PAWN_MOVE);
    if (fileOf(e) != 7 && color[fromRight] == side && piece[fromRight] == PAWN)
        pushMove(fromRight, e, BIT_CAPTURE | BIT_EN_PASSANT | BIT_PAWN_MOVE);
}
