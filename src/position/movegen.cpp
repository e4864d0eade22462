#include <bit>
#include <cstddef>
#include <cstring>

#include "position/position.h"

// Both generators append the side to move's moves at firstMove[searchPly + 1]
// with their ordering scores. The order of the moves follows the piece lists
// and the ray tables; the search picks by score, but the move-text lookup and
// the tie-breaking of equal scores depend on this order.
//
// Scores: a capture 100000 + 10 x the captured value - the mover's value (a
// pawn's capture 99900 + 10 x the captured value), a promotion 100000 + the
// new piece's value, every other move (castling and en passant included) its
// history entry.

namespace {

constexpr bool onLastRank(int s) { return s < 8 || s >= 56; }

// The squares from which a pawn of the colour (white if `white`) would
// attack one of the targets.
constexpr Bitboard pawnsAttacking(bool white, Bitboard targets) {
    constexpr Bitboard notFileA = ~0x0101010101010101ULL;
    constexpr Bitboard notFileH = ~0x8080808080808080ULL;
    return white ? ((targets << 9) & notFileA) | ((targets << 7) & notFileH)
                 : ((targets >> 7) & notFileA) | ((targets >> 9) & notFileH);
}

// Visits the squares of one list in list order: the order of generation.
template <typename Visit>
void forEachPiece(const PieceLists& lists, int side, int type, Visit visit) {
    const int* squares = lists.squares[side][type];
    for (int i = 0, n = lists.count(side, type); i < n; ++i) visit(squares[i]);
}

}  // namespace

// Writes moves at `next`. The generators keep it, and everything else they
// read more than once, in locals: a stored move could otherwise alias the
// fields they came from and force the compiler to load them again.
struct MoveWriter {
    Move* next;
    const int* piece;
    const int (*history)[64];

    void put(int from, int to, int promote, int bits, int score) {
        Move* __restrict slot = next;
        *slot = Move(from, to, promote, bits, score);
        next = slot + 1;
    }
    // A quiet move's first four bytes are written whole, with no target, and
    // then the target over its byte: two stores where four fields take four.
    void quiet(int from, int to, int bits) {
        Move* __restrict slot = next;
        const uint32_t head = headOf(from, bits);
        std::memcpy(static_cast<void*>(slot), &head, sizeof head);
        slot->to = static_cast<int8_t>(to);
        slot->score = history[from][to];
        next = slot + 1;
    }
    static uint32_t headOf(int from, int bits) {
        if constexpr (std::endian::native == std::endian::little) {
            static_assert(offsetof(Move, from) == 0 && offsetof(Move, bits) == 3);
            return static_cast<uint8_t>(from) | static_cast<uint32_t>(bits) << 24;
        } else {
            const Move move(from, 0, 0, bits, 0);
            uint32_t head;
            std::memcpy(&head, &move, sizeof head);
            return head;
        }
    }
    void capture(int from, int to, int moverValue) {
        put(from, to, 0, BIT_CAPTURE, 100000 + 10 * Position::pieceValue[piece[to]] - moverValue);
    }
    void pawnCapture(int from, int to) {
        put(from, to, 0, BIT_CAPTURE | BIT_PAWN_MOVE, 99900 + 10 * Position::pieceValue[piece[to]]);
    }
    // Knight, bishop, rook, queen: the move-text lookup relies on this order.
    void promotions(int from, int to, int bits) {
        for (int type = KNIGHT; type <= QUEEN; ++type) put(from, to, type, bits, 100000 + Position::pieceValue[type]);
    }
    void queenPromotion(int from, int to, int bits) { put(from, to, QUEEN, bits, 100900); }
};

MoveWriter Position::moveWriter() {
    firstMove[searchPly + 1] = firstMove[searchPly];
    mobility[0] = 0;
    mobility[1] = 0;
    return MoveWriter{moveStack.data() + firstMove[searchPly], piece, history};
}

void Position::finishMoves(const MoveWriter& out) {
    firstMove[searchPly + 1] = static_cast<int>(out.next - moveStack.data());
}

// The full generation lists every pseudo-legal move and counts bishop and
// queen moves into mobility.
// Order: pawns, rooks, bishops, knights, king, queens, castling, en passant.
void Position::generateMoves() {
    MoveWriter out = moveWriter();
    const int side = sideToMove;
    const PieceLists& lists = pieceLists;
    const Bitboard own = lists.occupied[side];
    const Bitboard enemies = lists.occupied[opponent];
    const Bitboard empty = ~(own | enemies);
    auto isEmpty = [&](int s) { return (empty >> s) & 1; };
    auto isEnemy = [&](int s) { return (enemies >> s) & 1; };

    // Pawns: the capture towards the a-file, the one towards the h-file, then
    // the step and the double step.
    const bool white = side == WHITE;
    const int leftCapture = white ? -9 : 7;
    const int rightCapture = white ? -7 : 9;
    const int step = white ? -8 : 8;
    const int* pawns = lists.squares[side][PAWN];
    // The pawns that can capture, and those with an empty square in front.
    const Bitboard pawnSet = lists.sets[side][PAWN];
    const Bitboard capturers = pawnSet & pawnsAttacking(white, enemies);
    const Bitboard steppers = pawnSet & (white ? empty << 8 : empty >> 8);
    // Those on their first two rows with both squares ahead empty.
    const Bitboard doubleSteppers =
        white ? steppers & (empty << 16) & 0xFFFF000000000000ULL : steppers & (empty >> 16) & 0xFFFFULL;
    // Each part writes through a copy of `out` that stays in registers: the
    // steps below reach `out` by reference, and GCC would otherwise keep a
    // flag of whether its pointer had moved, set again at every move.
    MoveWriter w = out;
    for (int i = 0, n = lists.count(side, PAWN); i < n; ++i) {
        const int s = pawns[i];
        if ((capturers >> s) & 1) {
            const int f = fileOf(s);
            for (int offset : {leftCapture, rightCapture}) {
                if (offset == leftCapture ? f == 0 : f == 7) continue;
                const int t = s + offset;
                if (!isEnemy(t)) continue;
                if (onLastRank(t)) w.promotions(s, t, BIT_CAPTURE | BIT_PAWN_MOVE | BIT_PROMOTION);
                else w.pawnCapture(s, t);
            }
        }
        if (!((steppers >> s) & 1)) continue;
        const int t = s + step;
        if (onLastRank(t)) {
            w.promotions(s, t, BIT_PAWN_MOVE | BIT_PROMOTION);
        } else {
            w.quiet(s, t, BIT_PAWN_MOVE);
            if ((doubleSteppers >> s) & 1) w.quiet(s, t + step, BIT_PAWN_MOVE | BIT_PAWN_DOUBLE);
        }
    }
    out = w;

    // Sliders stop at the first occupied square of each ray.
    int mobilityCount = 0;
    auto slide = [&](int s, const int (&rays)[4][8], int value, bool countsMobility) {
        MoveWriter w = out;
        for (int d = 0; d < 4; ++d) {
            for (const int* t = rays[d]; *t != -1; ++t) {
                if (!isEmpty(*t)) {
                    if (isEnemy(*t)) {
                        mobilityCount += countsMobility;
                        w.capture(s, *t, value);
                    }
                    break;
                }
                mobilityCount += countsMobility;
                w.quiet(s, *t, 0);
            }
        }
        out = w;
    };
    auto jump = [&](int s, const int (&targets)[9], int value) {
        MoveWriter w = out;
        for (const int* t = targets; *t != -1; ++t) {
            if (isEmpty(*t)) w.quiet(s, *t, 0);
            else if (isEnemy(*t)) w.capture(s, *t, value);
        }
        out = w;
    };
    auto forEach = [&](int type, auto visit) { forEachPiece(lists, side, type, visit); };

    forEach(ROOK, [&](int s) { slide(s, rookRays[s], pieceValue[ROOK], false); });
    forEach(BISHOP, [&](int s) { slide(s, bishopRays[s], pieceValue[BISHOP], true); });
    forEach(KNIGHT, [&](int s) { jump(s, knightTargets[s], pieceValue[KNIGHT]); });
    const int king = lists.squareAt(side, KING, 0);
    jump(king, kingTargets[king], pieceValue[KING]);
    forEach(QUEEN, [&](int s) {
        slide(s, rookRays[s], pieceValue[QUEEN], true);
        slide(s, bishopRays[s], pieceValue[QUEEN], true);
    });
    mobility[side] = mobilityCount;

    // Castling is listed on the rights alone; makeMove tests the squares.
    if (white) {
        if (castleRights & CASTLE_WK) out.quiet(60, 62, BIT_CASTLE);
        if (castleRights & CASTLE_WQ) out.quiet(60, 58, BIT_CASTLE);
    } else {
        if (castleRights & CASTLE_BK) out.quiet(4, 6, BIT_CASTLE);
        if (castleRights & CASTLE_BQ) out.quiet(4, 2, BIT_CASTLE);
    }
    if (epSquare != -1) pushEnPassant(out);
    finishMoves(out);
}

// The capture generation lists captures, promotions (to a queen only) and en
// passant, in the order of the full generation, and leaves mobility at 0, 0.
// Pieces with no enemy in reach are skipped on the bit sets alone, and a
// slider looks only at the nearest occupied square of each ray.
void Position::generateCaptures() {
    MoveWriter out = moveWriter();
    const int side = sideToMove;
    const PieceLists& lists = pieceLists;
    const Bitboard enemies = lists.occupied[opponent];
    const Bitboard occupied = lists.all();

    // Only pawns that can capture or promote are looked at.
    const bool white = side == WHITE;
    const Bitboard pawnSet = lists.sets[side][PAWN];
    const Bitboard capturers = pawnSet & pawnsAttacking(white, enemies);
    const Bitboard promoting = pawnSet & (white ? 0xFF00ULL : 0xFF000000000000ULL);
    if (Bitboard active = capturers | promoting) {
        const int leftCapture = white ? -9 : 7;
        const int rightCapture = white ? -7 : 9;
        const int step = white ? -8 : 8;
        const int* pawns = lists.squares[side][PAWN];
        // The list sets the order; the walk ends with the last active pawn.
        for (int i = 0; active; ++i) {
            const int s = pawns[i];
            if (!(active & bitOf(s))) continue;
            active &= ~bitOf(s);
            const int t = s + step;
            const Bitboard targets = BB.pawnAttacks[side][s] & enemies;
            for (int offset : {leftCapture, rightCapture}) {
                if (offset == leftCapture ? fileOf(s) == 0 : fileOf(s) == 7) continue;
                if (!(targets & bitOf(s + offset))) continue;
                if (onLastRank(t)) out.queenPromotion(s, s + offset, BIT_CAPTURE | BIT_PAWN_MOVE | BIT_PROMOTION);
                else out.pawnCapture(s, s + offset);
            }
            if (onLastRank(t) && !(occupied & bitOf(t))) out.queenPromotion(s, t, BIT_PAWN_MOVE | BIT_PROMOTION);
        }
    }

    // A ray that holds an enemy holds an occupied square.
    auto slide = [&](int s, int firstDirection, int value) {
        const Bitboard* rays = BB.rays[s];
        for (int d = firstDirection; d < firstDirection + 4; ++d) {
            const Bitboard ray = rays[d];
            if (!(ray & enemies)) continue;
            const int t = nearest(ray & occupied, d);
            if ((enemies >> t) & 1) out.capture(s, t, value);
        }
    };
    // The table keeps the order of the targets; the walk stops at the last
    // enemy in reach, and a lone one needs no walk at all.
    auto jump = [&](int s, Bitboard reach, const int (&targets)[9], int value) {
        Bitboard hits = reach & enemies;
        if (!hits) return;
        if (!(hits & (hits - 1))) return out.capture(s, std::countr_zero(hits), value);
        for (const int* t = targets; hits; ++t) {
            if (hits & bitOf(*t)) {
                out.capture(s, *t, value);
                hits &= ~bitOf(*t);
            }
        }
    };
    auto forEach = [&](int type, auto visit) { forEachPiece(lists, side, type, visit); };

    forEach(ROOK, [&](int s) {
        if (BB.rookLines[s] & enemies) slide(s, ROOK_DIRECTIONS, pieceValue[ROOK]);
    });
    forEach(BISHOP, [&](int s) {
        if (BB.bishopLines[s] & enemies) slide(s, BISHOP_DIRECTIONS, pieceValue[BISHOP]);
    });
    forEach(KNIGHT, [&](int s) { jump(s, BB.knight[s], knightTargets[s], pieceValue[KNIGHT]); });
    const int king = lists.squareAt(side, KING, 0);
    jump(king, BB.king[king], kingTargets[king], pieceValue[KING]);
    forEach(QUEEN, [&](int s) {
        if (BB.rookLines[s] & enemies) slide(s, ROOK_DIRECTIONS, pieceValue[QUEEN]);
        if (BB.bishopLines[s] & enemies) slide(s, BISHOP_DIRECTIONS, pieceValue[QUEEN]);
    });
    if (epSquare != -1) pushEnPassant(out);
    finishMoves(out);
}

// En passant, for a position with an en-passant square: the capturer on the
// a-file side of the target first. The target square is empty, so the move is
// scored from history like a quiet move.
void Position::pushEnPassant(MoveWriter& out) {
    const int e = epSquare;
    const int side = sideToMove;
    const int fromLeft = side == WHITE ? e + 7 : e - 9;
    const int fromRight = side == WHITE ? e + 9 : e - 7;
    constexpr int bits = BIT_CAPTURE | BIT_EN_PASSANT | BIT_PAWN_MOVE;
    if (fileOf(e) != 0 && color[fromLeft] == side && piece[fromLeft] == PAWN) out.quiet(fromLeft, e, bits);
    if (fileOf(e) != 7 && color[fromRight] == side && piece[fromRight] == PAWN) out.quiet(fromRight, e, bits);
}
