#include <algorithm>
#include <cstdint>

#include "eval/eval_tables.h"
#include "eval/pawn_structure.h"
#include "position/position.h"
#include "search/searcher.h"

// The static evaluation: both colours collect a sum of terms, and the result
// is their difference seen from the side to move, kept as one running
// difference of white's terms less black's. The middlegame formula
// applies while both sides keep more than 1200 in non-pawn material, the
// endgame formula otherwise. The terms that depend on the pawns alone come
// from the pawn cache.

namespace {

constexpr int MIDDLEGAME_THRESHOLD = 1200;

constexpr int castling(bool castled, int rights, int bothRights) {
    if (castled) return CASTLED_BONUS;
    return (rights & bothRights) == bothRights ? UNCASTLED_PENALTY : 0;
}

// White's castling term less black's, by the two castled flags and the rights.
struct CastlingTerms {
    int byFlags[2][2][16];
};

constexpr CastlingTerms makeCastlingTerms() {
    CastlingTerms t{};
    for (int rights = 0; rights < 16; ++rights) {
        for (int white = 0; white < 2; ++white) {
            for (int black = 0; black < 2; ++black) {
                t.byFlags[white][black][rights] =
                    castling(white, rights, CASTLE_WK | CASTLE_WQ) - castling(black, rights, CASTLE_BK | CASTLE_BQ);
            }
        }
    }
    return t;
}

constexpr CastlingTerms CASTLING_TERMS = makeCastlingTerms();

// The wing whose pawn cover counts for a king of each colour on each square:
// the queen's or the king's wing of its own back rank, else none.
struct KingWings {
    int8_t of[2][64];
};

constexpr KingWings makeKingWings() {
    KingWings t{};
    for (int s = 0; s < 64; ++s) {
        const int wing = fileOf(s) < 3 ? QUEEN_WING : fileOf(s) > 4 ? KING_WING : NO_WING;
        t.of[WHITE][s] = static_cast<int8_t>(rowOf(s) == 7 ? wing : NO_WING);
        t.of[BLACK][s] = static_cast<int8_t>(rowOf(s) == 0 ? wing : NO_WING);
    }
    return t;
}

constexpr KingWings KING_WINGS = makeKingWings();

// King table, and the pawn cover of the king's wing while the king stands
// on its back rank.
int king(const PieceLists& lists, const PawnStructure& pawns, int c, const int (&table)[64]) {
    const int k = lists.squareAt(c, KING, 0);
    return table[k] + pawns.shelter[c][KING_WINGS.of[c][k]];
}

// What the rook terms need to know about one colour.
struct RookSide {
    int color;
    int seventhRow;
    Bitboard seventhRank;
    int backRow;
};

constexpr Bitboard rankOfRow(int row) { return Bitboard{0xFF} << (8 * row); }

// A lone rook on the back rank, on the far side of its own king towards the corner.
int trappedRook(int rook, int king, int backRow) {
    if (rowOf(rook) != backRow || rowOf(king) != backRow) return 0;
    const bool shutIn = (fileOf(king) < 3 && rook < king) || (fileOf(king) > 4 && rook > king);
    return shutIn ? TRAPPED_ROOK_PENALTY : 0;
}

// For two squares on one rank or file: the squares between them and the
// second square itself; empty for two squares on no common rank or file.
struct RookLines {
    Bitboard between[64][64] = {};
};

// Built from the attack test's between sets: one lookup then tells both
// whether the rooks share a line and what stands between them.
constexpr RookLines makeRookLines() {
    RookLines t;
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            if (BB.rookLines[a] & bitOf(b)) t.between[a][b] = BB.between[a][b] | bitOf(b);
        }
    }
    return t;
}

constexpr RookLines ROOK_LINES = makeRookLines();

// Only the first two rooks of the list are looked at. Rooks and queens between
// them do not break the connection; any other piece does.
int connectedRooks(Bitboard breakers, int a, int b) {
    const Bitboard line = ROOK_LINES.between[a][b];
    return line && !(line & breakers) ? CONNECTED_ROOKS_BONUS : 0;
}

// A rook's file bonus, by whether its file lacks own pawns and whether it
// lacks enemy pawns.
constexpr int ROOK_FILE_BONUS[2][2] = {{0, 0}, {ROOK_HALF_OPEN_FILE_BONUS, ROOK_OPEN_FILE_BONUS}};

// `breakers` holds every piece that is neither a rook nor a queen.
[[gnu::always_inline]] inline int rooks(const PieceLists& lists, const PawnStructure& pawns, const RookSide& side,
                                        Bitboard breakers) {
    const int n = lists.count(side.color, ROOK);
    const int* squares = lists.squares[side.color][ROOK];
    const unsigned ownless = pawns.pawnlessFiles[side.color];
    const unsigned enemyless = pawns.pawnlessFiles[1 - side.color];
    auto fileBonus = [&](int s) { return ROOK_FILE_BONUS[(ownless >> fileOf(s)) & 1][(enemyless >> fileOf(s)) & 1]; };
    int sum = 0;
    // Rarely more than two: those two first, the loop only for promoted rooks.
    if (n > 0) sum += fileBonus(squares[0]);
    if (n > 1) sum += fileBonus(squares[1]);
    for (int i = 2; i < n; ++i) sum += fileBonus(squares[i]);
    if (lists.sets[side.color][ROOK] & side.seventhRank) {
        for (int i = 0; i < n; ++i) {
            if (rowOf(squares[i]) == side.seventhRow) sum += ROOK_ON_SEVENTH_BONUS;
        }
    }
    if (n == 1) sum += trappedRook(squares[0], lists.squareAt(side.color, KING, 0), side.backRow);
    else if (n >= 2) sum += connectedRooks(breakers, squares[0], squares[1]);
    return sum;
}

// Square values and the bishop pair; the piece values are in the non-pawn
// material that evaluate starts from.
int minorPieces(const PieceLists& lists, int c) {
    int sum = 0;
    for (int i = 0; i < lists.count(c, KNIGHT); ++i) sum += knightTable[lists.squareAt(c, KNIGHT, i)];
    for (int i = 0; i < lists.count(c, BISHOP); ++i) sum += bishopTable[lists.squareAt(c, BISHOP, i)];
    if (lists.count(c, BISHOP) == 2) sum += BISHOP_PAIR_BONUS;
    return sum;
}

// The terms of each formula but the rooks and minor pieces, which
// evaluateWithin may leave out, as white's sum less black's. The mobility
// counters are not counted here: they are whatever the last generation on
// this position left (0, 0 after a capture generation; the count of bishop
// and queen moves of the side that was to move after a full one).
[[gnu::always_inline]] inline int middlegameTerms(const Position& p, const PawnStructure& pawns) {
    const PieceLists& lists = p.pieceLists;
    int score = CASTLING_TERMS.byFlags[p.whiteCastled][p.blackCastled][p.castleRights];
    score += pawns.middlegamePawns[WHITE] - pawns.middlegamePawns[BLACK];
    score += king(lists, pawns, WHITE, kingTableWhite) - king(lists, pawns, BLACK, kingTableBlack);
    return score + p.mobility[WHITE] - p.mobility[BLACK];
}

[[gnu::always_inline]] inline int endgameTerms(const PieceLists& lists, const PawnStructure& pawns) {
    const int score = pawns.endgamePawns[WHITE] - pawns.endgamePawns[BLACK];
    return score + kingEndgameTable[lists.squareAt(WHITE, KING, 0)] - kingEndgameTable[lists.squareAt(BLACK, KING, 0)];
}

// The rooks (middlegame formula only) and the minor pieces, white's less black's.
int pieceTerms(const PieceLists& lists, const PawnStructure& pawns, bool middlegame) {
    int score = minorPieces(lists, WHITE) - minorPieces(lists, BLACK);
    if (middlegame) {
        const Bitboard breakers = lists.all() & ~(lists.sets[WHITE][ROOK] | lists.sets[WHITE][QUEEN] |
                                                  lists.sets[BLACK][ROOK] | lists.sets[BLACK][QUEEN]);
        score += rooks(lists, pawns, RookSide{WHITE, 1, rankOfRow(1), 7}, breakers);
        score -= rooks(lists, pawns, RookSide{BLACK, 6, rankOfRow(6), 0}, breakers);
    }
    return score;
}

constexpr int lowest(const int (&table)[64]) { return *std::min_element(table, table + 64); }
constexpr int highest(const int (&table)[64]) { return *std::max_element(table, table + 64); }
// Once each: scanned afresh for every entry of the spreads table below, the
// tables would take clang past its limit of constant-evaluation steps.
constexpr int KNIGHT_LOWEST = lowest(knightTable);
constexpr int KNIGHT_HIGHEST = highest(knightTable);
constexpr int BISHOP_LOWEST = lowest(bishopTable);
constexpr int BISHOP_HIGHEST = highest(bishopTable);

// The least and the most that pieceTerms can count for one colour with this
// many knights, bishops and rooks, in the endgame [0] and middlegame [1]
// formula: each term's extremes, a square table's lowest and highest entry, a
// rook's file and seventh-rank bonuses, the trapped penalty of a lone rook,
// the connection bonus of two.
struct PieceSpread {
    int16_t least[2];
    int16_t most[2];
};

constexpr PieceSpread pieceSpread(int knights, int bishops, int rooks) {
    constexpr int ROOK_MOST = std::max(ROOK_OPEN_FILE_BONUS, ROOK_HALF_OPEN_FILE_BONUS) + ROOK_ON_SEVENTH_BONUS;
    const int pair = bishops == 2 ? BISHOP_PAIR_BONUS : 0;
    const int least = knights * KNIGHT_LOWEST + bishops * BISHOP_LOWEST + pair;
    const int most = knights * KNIGHT_HIGHEST + bishops * BISHOP_HIGHEST + pair;
    const int rooksLeast = rooks == 1 ? std::min(TRAPPED_ROOK_PENALTY, 0) : 0;
    const int rooksMost = rooks * ROOK_MOST + (rooks >= 2 ? CONNECTED_ROOKS_BONUS : 0);
    return {{static_cast<int16_t>(least), static_cast<int16_t>(least + rooksLeast)},
            {static_cast<int16_t>(most), static_cast<int16_t>(most + rooksMost)}};
}

// By the lists' count key of a colour (COUNT_KEY_STEP).
constexpr int LIST_SIZES = PieceLists::MAX_PER_LIST + 1;
static_assert(COUNT_KEY_STEP[KNIGHT] == LIST_SIZES * LIST_SIZES && COUNT_KEY_STEP[BISHOP] == LIST_SIZES &&
              COUNT_KEY_STEP[ROOK] == 1);

struct PieceSpreads {
    PieceSpread byKey[LIST_SIZES * LIST_SIZES * LIST_SIZES];
};

constexpr PieceSpreads makePieceSpreads() {
    PieceSpreads t{};
    for (int n = 0; n < LIST_SIZES; ++n) {
        for (int b = 0; b < LIST_SIZES; ++b) {
            for (int r = 0; r < LIST_SIZES; ++r) t.byKey[(n * LIST_SIZES + b) * LIST_SIZES + r] = pieceSpread(n, b, r);
        }
    }
    return t;
}

constexpr PieceSpreads PIECE_SPREADS = makePieceSpreads();

const PieceSpread& spreadOf(const PieceLists& lists, int c) { return PIECE_SPREADS.byKey[lists.material[c].countKey]; }

// Piece lead and trade-down come first and belong to both formulas. The
// trade-down bonus compares with the material of the search root, not with
// the other side's current material. The pawn terms come from the pawn
// cache; pawnRowWhite and pawnRowBlack are left pointing at its rows.
// BOUNDED: return early when the rook and minor-piece terms cannot bring the
// score into the window from alpha to beta.
template <bool BOUNDED>
[[gnu::always_inline]] inline int evaluation(Position& p, PawnCache& cache, int alpha, int beta) {
    const PieceLists& lists = p.pieceLists;
    const int materialWhite = lists.material[WHITE].nonPawnMaterial;
    const int materialBlack = lists.material[BLACK].nonPawnMaterial;
    const bool middlegame = materialWhite > MIDDLEGAME_THRESHOLD && materialBlack > MIDDLEGAME_THRESHOLD;
    p.pieceMaterialWhite = materialWhite;
    p.pieceMaterialBlack = materialBlack;
    if (!middlegame && p.insufficientMaterial()) return 0;

    // The piece values of both formulas: the terms below add only bonuses.
    int score = materialWhite - materialBlack;
    if (materialWhite > materialBlack) score += PIECE_LEAD_BONUS;
    else if (materialWhite < materialBlack) score -= PIECE_LEAD_BONUS;

    const int totalWhite = materialWhite + 100 * lists.count(WHITE, PAWN);
    const int totalBlack = materialBlack + 100 * lists.count(BLACK, PAWN);
    if (totalWhite > totalBlack && materialBlack < p.rootMaterialBlack) score += TRADE_DOWN_BONUS;
    if (totalBlack > totalWhite && materialWhite < p.rootMaterialWhite) score -= TRADE_DOWN_BONUS;

    const PawnStructure& pawns = cache.probe(lists.sets[WHITE][PAWN], lists.sets[BLACK][PAWN]);
    p.pawnRowWhite = pawns.pawnRowWhite;
    p.pawnRowBlack = pawns.pawnRowBlack;
    score += middlegame ? middlegameTerms(p, pawns) : endgameTerms(lists, pawns);
    const int own = p.sideToMove;
    const int sign = 1 - 2 * own;  // not a branch: the side to move alternates
    if constexpr (BOUNDED) {
        const PieceSpread& mine = spreadOf(lists, own);
        const PieceSpread& theirs = spreadOf(lists, p.opponent);
        const int least = sign * score + mine.least[middlegame] - theirs.most[middlegame];
        if (least >= beta) return least;
        const int most = sign * score + mine.most[middlegame] - theirs.least[middlegame];
        if (most <= alpha) return most;
    }
    return sign * (score + pieceTerms(lists, pawns, middlegame));
}

}  // namespace

int Position::evaluate() { return evaluation<false>(*this, searcher.pawnCache, 0, 0); }

int Position::evaluateWithin(int alpha, int beta) { return evaluation<true>(*this, searcher.pawnCache, alpha, beta); }

int Position::whiteShelter(int i) const { return whiteShelterOf(pawnRowWhite[i], pawnRowBlack[i]); }

int Position::blackShelter(int i) const { return blackShelterOf(pawnRowBlack[i], pawnRowWhite[i]); }
