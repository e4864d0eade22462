#include "eval/pawn_structure.h"

#include <bit>
#include <cstring>

#include "eval/eval_tables.h"
#include "position/position.h"

// The terms are worked out for all pawns of a colour at once, on square sets:
// a white pawn moves towards row 0 (lower square numbers), a black pawn
// towards row 7, and "ahead" and "behind" are seen from the pawn's colour.

namespace {

// pawnRowWhite entries for a file without white pawns, pawnRowBlack entries
// for a file without black pawns.
constexpr int NO_WHITE_PAWN = 0;
constexpr int NO_BLACK_PAWN = 7;

// The own pawn by how far it has advanced, the enemy pawn by how close it
// has come; by pawnRow entry (white: 0 none, 6 unmoved; black: 7 none, 1
// unmoved).
constexpr int whiteOwnCover[8] = {-25, -20, -20, -20, -20, -10, 0, -20};
constexpr int whiteEnemyCover[8] = {0, 0, 0, 0, -5, -10, 0, -15};
constexpr int blackOwnCover[8] = {-20, 0, -10, -20, -20, -20, -20, -25};
constexpr int blackEnemyCover[8] = {-15, 0, -10, -5, 0, 0, 0, 0};

// One file's cover of each colour's king, from the pawnRow entries of its
// own and the enemy pawns there.
constexpr int whiteCover(int ownRow, int enemyRow) { return whiteOwnCover[ownRow] + whiteEnemyCover[enemyRow]; }
constexpr int blackCover(int ownRow, int enemyRow) { return blackOwnCover[ownRow] + blackEnemyCover[enemyRow]; }

constexpr Bitboard FILE_A = 0x0101010101010101ull;
constexpr Bitboard FILE_H = FILE_A << 7;

// Every square one file towards the a-file or the h-file, or on either side.
constexpr Bitboard towardsFileA(Bitboard b) { return (b >> 1) & ~FILE_H; }
constexpr Bitboard towardsFileH(Bitboard b) { return (b << 1) & ~FILE_A; }
constexpr Bitboard besides(Bitboard b) { return towardsFileA(b) | towardsFileH(b); }

// Every square of the files (bit f) given.
constexpr Bitboard squaresOfFiles(unsigned files) { return files * FILE_A; }

// Seen from the colour C: the set moved rows ahead, and the squares of the
// set with all squares ahead of them on their files.
template <int C>
constexpr Bitboard stepsAhead(Bitboard b, int rows) {
    return C == WHITE ? b >> (8 * rows) : b << (8 * rows);
}
template <int C>
constexpr Bitboard fillAhead(Bitboard b) {
    b |= stepsAhead<C>(b, 1);
    b |= stepsAhead<C>(b, 2);
    return b | stepsAhead<C>(b, 4);
}

// The lowest square of a set that is not empty, as an unsigned index (an int
// would be sign-extended on every use).
unsigned lowestSquare(Bitboard b) { return static_cast<unsigned>(std::countr_zero(b)); }

// Short sets: one step per square.
int count(Bitboard b) {
    int n = 0;
    for (; b; b &= b - 1) ++n;
    return n;
}

// Bits set in a byte.
constexpr struct ByteCounts {
    uint8_t of[256] = {};
    constexpr ByteCounts() {
        for (int i = 1; i < 256; ++i) of[i] = static_cast<uint8_t>(of[i >> 1] + (i & 1));
    }
} BYTE_COUNTS;

// The terms of both formulas in one word, added up together: the middlegame
// in the low 32 bits, the endgame in the high ones. A sum starts at the bias,
// which keeps the low half from going negative (so it borrows nothing from
// the endgame) and leaves the low 16 bits, all the middlegame needs, alone.
constexpr int64_t bothFormulas(int middlegame, int endgame) { return middlegame + endgame * (int64_t{1} << 32); }
constexpr int64_t BOTH_FORMULAS_BIAS = int64_t{1} << 31;
int middlegameOf(int64_t both) { return static_cast<int16_t>(both); }
int endgameOf(int64_t both) { return static_cast<int>(both >> 32); }

// By colour: a pawn's 100 with its square tables, less the doubled penalty
// (given back once per file that holds a pawn: a file's rearmost pawn is not
// doubled), by its square as its own side sees it (black's rows counted from
// row 7); and the passed bonus by square.
constexpr struct PawnTerms {
    int64_t pawn[2][64] = {};
    int64_t passed[2][64] = {};
    constexpr PawnTerms() {
        const int* middlegame[2] = {pawnTableWhite, pawnTableBlack};
        const int* endgame[2] = {pawnEndgameTableWhite, pawnEndgameTableBlack};
        const int* bonus[2] = {passedPawnWhite, passedPawnBlack};
        for (int c = WHITE; c <= BLACK; ++c) {
            for (int s = 0; s < 64; ++s) {
                const int base = 100 + DOUBLED_PAWN_PENALTY, seen = c == WHITE ? s : s ^ 56;
                pawn[c][seen] = bothFormulas(base + middlegame[c][s], base + endgame[c][s]);
                passed[c][s] = bothFormulas(bonus[c][s], bonus[c][s]);
            }
        }
    }
} PAWN_TERMS;

// Rows 3 to 7 for white (rank 5 or further back), rows 0 to 4 for black.
constexpr Bitboard FAR_ENOUGH_BACK[2] = {0xFFFFFFFFFF000000ull, 0x000000FFFFFFFFFFull};

// On a file without enemy pawns an isolated or a backward pawn costs the same
// more.
static_assert(ISOLATED_OPEN_PAWN_PENALTY - ISOLATED_PAWN_PENALTY ==
              BACKWARD_OPEN_PAWN_PENALTY - BACKWARD_PAWN_PENALTY);

// One colour's pawns, seen from its side of the board.
struct Side {
    Bitboard pawns;
    Bitboard ahead;         // the pawns' squares and all squares ahead of them
    Bitboard aheadBesides;  // the squares beside those
    unsigned files;         // bit f: a pawn on file f
};

// The fill gives the files as well: its front row holds them all.
template <int C>
Side sideOf(Bitboard pawns) {
    const Bitboard ahead = fillAhead<C>(pawns);
    const unsigned files = static_cast<unsigned>(C == WHITE ? ahead & 0xFF : ahead >> 56);
    return {pawns, ahead, besides(ahead), files};
}

// Isolated (no own pawn on a neighbouring file) or backward (every own pawn
// on the neighbouring files ahead of it, and an enemy pawn guards the square
// in front), for colour C.
template <int C>
int weaknessOf(const Side& own, const Side& enemy) {
    const Bitboard neighbourFiles = squaresOfFiles(((own.files << 1) | (own.files >> 1)) & 0xFF);
    const Bitboard isolated = own.pawns & ~neighbourFiles;
    // Not isolated, and no own pawn level with them or behind on a
    // neighbouring file; backward if an enemy pawn attacks the square in
    // front, which is seldom worth finding out.
    Bitboard backward = own.pawns & neighbourFiles & FAR_ENOUGH_BACK[C] & ~own.aheadBesides;
    if (backward) backward &= besides(stepsAhead<1 - C>(enemy.pawns, 2));
    const Bitboard onOpenFile = ~squaresOfFiles(enemy.files);
    return ISOLATED_PAWN_PENALTY * count(isolated) + BACKWARD_PAWN_PENALTY * count(backward) +
           (ISOLATED_OPEN_PAWN_PENALTY - ISOLATED_PAWN_PENALTY) * count((isolated | backward) & onOpenFile);
}

// Rows 6 and 7 as a colour sees the board (black's rows counted from row 7):
// its unmoved pawns, and its pawns behind them, which no game has but a
// placement may.
constexpr Bitboard SEEN_ROW_6 = 0x00FF000000000000ull;
constexpr Bitboard SEEN_ROW_7 = 0xFF00000000000000ull;

// By colour and the files (bit f) of its unmoved pawns: their terms (with
// the bias a sum starts at) and the pawnRow entries of files 0 to 7 (byte f)
// they give.
struct UnmovedPawns {
    int64_t terms;
    uint64_t rows;
};
constexpr struct UnmovedTables {
    UnmovedPawns of[2][256] = {};
    constexpr UnmovedTables() {
        for (int c = WHITE; c <= BLACK; ++c) {
            for (int files = 0; files < 256; ++files) {
                UnmovedPawns& u = of[c][files];
                u.terms = BOTH_FORMULAS_BIAS;
                for (int f = 0; f < 8; ++f) {
                    const bool unmoved = (files >> f) & 1;
                    if (unmoved) u.terms += PAWN_TERMS.pawn[c][6 * 8 + f];
                    const int row = c == WHITE ? (unmoved ? 6 : NO_WHITE_PAWN) : (unmoved ? 1 : NO_BLACK_PAWN);
                    u.rows |= static_cast<uint64_t>(row) << (8 * f);
                }
            }
        }
    }
} UNMOVED;

// Every pawn's value and square tables, and the pawnRow entries. In most
// games most pawns are unmoved: those come by their files from a table. The
// others are visited from the far end of the board back, as their side sees
// the board, so that the last one met on a file is its rearmost; the ones
// ahead of an unmoved pawn leave the entries alone.
template <int C>
int64_t pawnsAndRows(int8_t (&rows)[10], Bitboard pawns) {
    const Bitboard seen = C == WHITE ? pawns : __builtin_bswap64(pawns);
    const unsigned unmovedFiles = static_cast<unsigned>(seen >> 48) & 0xFF;
    const UnmovedPawns& unmoved = UNMOVED.of[C][unmovedFiles];
    int64_t sum = unmoved.terms;
    rows[0] = rows[9] = C == WHITE ? NO_WHITE_PAWN : NO_BLACK_PAWN;
    std::memcpy(rows + 1, &unmoved.rows, 8);

    const Bitboard moved = seen & ~SEEN_ROW_6;
    const Bitboard aheadOfUnmoved = moved & squaresOfFiles(unmovedFiles) & ~SEEN_ROW_7;
    for (Bitboard b = moved & ~aheadOfUnmoved; b; b &= b - 1) {
        const unsigned square = lowestSquare(b);  // as the side sees it
        sum += PAWN_TERMS.pawn[C][square];
        rows[fileOf(square) + 1] = static_cast<int8_t>(C == WHITE ? rowOf(square) : rowOf(square) ^ 7);
    }
    for (Bitboard b = aheadOfUnmoved; b; b &= b - 1) sum += PAWN_TERMS.pawn[C][lowestSquare(b)];
    return sum;
}

// Doubled (an own pawn behind it on its file), isolated, backward, and passed
// (no enemy pawn ahead of it on its file or the neighbouring ones), for
// colour C; both formulas' square tables are added up.
template <int C>
void pawnsOf(PawnStructure& p, const Side& own, const Side& enemy) {
    // Squares behind an enemy pawn (from the own side) on its file or a
    // neighbouring one.
    const Bitboard stopped = stepsAhead<1 - C>(enemy.ahead | enemy.aheadBesides, 1);

    int64_t both = pawnsAndRows<C>(C == WHITE ? p.pawnRowWhite : p.pawnRowBlack, own.pawns);
    for (Bitboard b = own.pawns & ~stopped; b; b &= b - 1) both += PAWN_TERMS.passed[C][lowestSquare(b)];
    const int terms = -DOUBLED_PAWN_PENALTY * BYTE_COUNTS.of[own.files] + weaknessOf<C>(own, enemy);
    p.middlegamePawns[C] = static_cast<int16_t>(middlegameOf(both) + terms);
    p.endgamePawns[C] = static_cast<int16_t>(endgameOf(both) + terms);
    p.pawnlessFiles[C] = static_cast<uint8_t>(~own.files);
}

// The cover of one file for both kings, by white row * 8 + black row, whole
// and halved (the file nearest the centre counts half, rounded down): white's
// in the low 16 bits, black's above. The halved entries carry a bias that
// keeps a wing's low half from going negative, so that black's is the high
// half as it stands; white's low byte is untouched.
constexpr int32_t bothKings(int white, int black) { return white + black * 65536; }
constexpr int32_t BOTH_KINGS_BIAS = 0x8000;
constexpr struct CoverTables {
    int32_t whole[64] = {};
    int32_t half[64] = {};
    constexpr CoverTables() {
        for (int white = 0; white < 8; ++white) {
            for (int black = 0; black < 8; ++black) {
                const int w = whiteCover(white, black);
                const int b = blackCover(black, white);
                whole[white * 8 + black] = bothKings(w, b);
                half[white * 8 + black] = bothKings(w >> 1, b >> 1) + BOTH_KINGS_BIAS;
            }
        }
    }
} COVER;

// The three files on the king's side of the board, the third nearest the
// centre.
void shelters(PawnStructure& p) {
    const auto at = [&](int i) {
        return static_cast<uint8_t>(p.pawnRowWhite[i]) * 8u + static_cast<uint8_t>(p.pawnRowBlack[i]);
    };
    const auto wing = [&](int w, int a, int b, int half) {
        const int32_t both = COVER.whole[at(a)] + COVER.whole[at(b)] + COVER.half[at(half)];
        p.shelter[WHITE][w] = static_cast<int8_t>(both);
        p.shelter[BLACK][w] = static_cast<int8_t>(both >> 16);
    };
    p.shelter[WHITE][NO_WING] = p.shelter[BLACK][NO_WING] = 0;
    wing(QUEEN_WING, 1, 2, 3);
    wing(KING_WING, 8, 7, 6);
}

}  // namespace

PawnStructure pawnStructureOf(uint64_t whitePawns, uint64_t blackPawns) {
    PawnStructure p;
    writePawnStructure(p, whitePawns, blackPawns);
    return p;
}

void writePawnStructure(PawnStructure& p, uint64_t whitePawns, uint64_t blackPawns) {
    p.whitePawns = whitePawns;
    p.blackPawns = blackPawns;
    const Side white = sideOf<WHITE>(whitePawns), black = sideOf<BLACK>(blackPawns);
    pawnsOf<WHITE>(p, white, black);
    pawnsOf<BLACK>(p, black, white);
    shelters(p);
}

int whiteShelterOf(int ownRow, int enemyRow) { return whiteCover(ownRow, enemyRow); }

int blackShelterOf(int ownRow, int enemyRow) { return blackCover(ownRow, enemyRow); }
