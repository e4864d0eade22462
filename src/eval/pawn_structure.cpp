#include "eval/pawn_structure.h"

#include <bit>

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

constexpr Bitboard FILE_A = 0x0101010101010101ull;
constexpr Bitboard FILE_H = FILE_A << 7;

// Every square one file towards the a-file or the h-file, or on either side.
constexpr Bitboard towardsFileA(Bitboard b) { return (b >> 1) & ~FILE_H; }
constexpr Bitboard towardsFileH(Bitboard b) { return (b << 1) & ~FILE_A; }
constexpr Bitboard besides(Bitboard b) { return towardsFileA(b) | towardsFileH(b); }

// The files (bit f) that hold a square of the set.
constexpr unsigned filesOf(Bitboard b) {
    b |= b >> 32;
    b |= b >> 16;
    b |= b >> 8;
    return static_cast<unsigned>(b & 0xFF);
}
// Every square of the files (bit f) given.
constexpr Bitboard squaresOfFiles(unsigned files) { return files * FILE_A; }

// Seen from the colour C: one row ahead, and the squares of the set with all
// squares ahead of them on their files (or behind).
template <int C>
constexpr Bitboard stepAhead(Bitboard b) {
    return C == WHITE ? b >> 8 : b << 8;
}
template <int C>
constexpr Bitboard fillAhead(Bitboard b) {
    if (C == WHITE) {
        b |= b >> 8;
        b |= b >> 16;
        return b | b >> 32;
    }
    b |= b << 8;
    b |= b << 16;
    return b | b << 32;
}
template <int C>
constexpr Bitboard fillBehind(Bitboard b) {
    return fillAhead<1 - C>(b);
}

// Short sets: one step per square.
int count(Bitboard b) {
    int n = 0;
    for (; b; b &= b - 1) ++n;
    return n;
}

// The sum of a square table over a set.
int sumOver(Bitboard b, const int (&table)[64]) {
    int sum = 0;
    for (; b; b &= b - 1) sum += table[std::countr_zero(b)];
    return sum;
}

// The rearmost pawn of each file: for white the highest row, for black the
// lowest. No pawn stands on row 0 or 7, so a1's bit, added to every white
// file, gives an empty file row 0, and h1's, added to every black file, row 7.
void scanPawnFiles(PawnStructure& p) {
    p.pawnRowWhite[0] = p.pawnRowWhite[9] = NO_WHITE_PAWN;
    p.pawnRowBlack[0] = p.pawnRowBlack[9] = NO_BLACK_PAWN;
    for (int f = 0; f < 8; ++f) {
        const Bitboard white = (p.whitePawns & (FILE_A << f)) | bitOf(0);
        const Bitboard black = (p.blackPawns & (FILE_A << f)) | bitOf(63);
        p.pawnRowWhite[f + 1] = static_cast<int8_t>(rowOf(63 - std::countl_zero(white)));
        p.pawnRowBlack[f + 1] = static_cast<int8_t>(rowOf(std::countr_zero(black)));
    }
}

// One colour's pawn tables: square values of both formulas, passed bonuses.
struct PawnTables {
    const int (&middlegame)[64];
    const int (&endgame)[64];
    const int (&passed)[64];
};
constexpr PawnTables PAWN_TABLES[2] = {
    {pawnTableWhite, pawnEndgameTableWhite, passedPawnWhite},
    {pawnTableBlack, pawnEndgameTableBlack, passedPawnBlack},
};

// Rows 3 to 7 for white (rank 5 or further back), rows 0 to 4 for black.
constexpr Bitboard FAR_ENOUGH_BACK[2] = {0xFFFFFFFFFF000000ull, 0x000000FFFFFFFFFFull};

// Doubled (an own pawn behind it on its file), isolated (no own pawn on a
// neighbouring file) or backward (every own pawn on the neighbouring files
// ahead of it, and an enemy pawn guards the square in front), and passed (no
// enemy pawn ahead of it on its file or the neighbouring ones), for colour C.
// Both formulas' square tables are added up.
template <int C>
void pawnsOf(PawnStructure& p) {
    const Bitboard own = C == WHITE ? p.whitePawns : p.blackPawns;
    const Bitboard enemy = C == WHITE ? p.blackPawns : p.whitePawns;
    const unsigned ownFiles = filesOf(own);
    const Bitboard onOpenFile = own & ~squaresOfFiles(filesOf(enemy));

    const Bitboard doubled = own & fillAhead<C>(stepAhead<C>(own));
    const Bitboard isolated = own & ~squaresOfFiles(((ownFiles << 1) | (ownFiles >> 1)) & 0xFF);
    // Squares with an own pawn level with them or behind on a neighbouring
    // file, and squares whose front square an enemy pawn attacks.
    const Bitboard backedUp = fillAhead<C>(besides(own));
    const Bitboard frontGuarded = stepAhead<1 - C>(besides(stepAhead<1 - C>(enemy)));
    const Bitboard backward = own & ~isolated & FAR_ENOUGH_BACK[C] & ~backedUp & frontGuarded;
    // Squares behind an enemy pawn on its file or a neighbouring one.
    const Bitboard stopped = fillBehind<C>(stepAhead<1 - C>(enemy | besides(enemy)));
    const Bitboard passed = own & ~stopped;

    const PawnTables& tables = PAWN_TABLES[C];
    int middlegame = 0, endgame = 0, pawns = 0;
    for (Bitboard b = own; b; b &= b - 1) {
        const int s = std::countr_zero(b);
        middlegame += tables.middlegame[s];
        endgame += tables.endgame[s];
        ++pawns;
    }
    const int sum = 100 * pawns + DOUBLED_PAWN_PENALTY * count(doubled) +
                    ISOLATED_OPEN_PAWN_PENALTY * count(isolated & onOpenFile) +
                    ISOLATED_PAWN_PENALTY * count(isolated & ~onOpenFile) +
                    BACKWARD_OPEN_PAWN_PENALTY * count(backward & onOpenFile) +
                    BACKWARD_PAWN_PENALTY * count(backward & ~onOpenFile) + sumOver(passed, tables.passed);
    p.middlegamePawns[C] = static_cast<int16_t>(sum + middlegame);
    p.endgamePawns[C] = static_cast<int16_t>(sum + endgame);
    p.pawnlessFiles[C] = static_cast<uint8_t>(~ownFiles);
}

// The three files on the king's side of the board; the file nearest the
// centre counts half, rounded down by the shift.
void shelters(PawnStructure& p) {
    const auto white = [&](int i) { return whiteShelterOf(p.pawnRowWhite[i], p.pawnRowBlack[i]); };
    const auto black = [&](int i) { return blackShelterOf(p.pawnRowBlack[i], p.pawnRowWhite[i]); };
    const auto wing = [](int a, int b, int c) { return static_cast<int8_t>(a + b + (c >> 1)); };
    p.shelter[WHITE][NO_WING] = p.shelter[BLACK][NO_WING] = 0;
    p.shelter[WHITE][QUEEN_WING] = wing(white(1), white(2), white(3));
    p.shelter[WHITE][KING_WING] = wing(white(8), white(7), white(6));
    p.shelter[BLACK][QUEEN_WING] = wing(black(1), black(2), black(3));
    p.shelter[BLACK][KING_WING] = wing(black(8), black(7), black(6));
}

}  // namespace

PawnStructure pawnStructureOf(uint64_t whitePawns, uint64_t blackPawns) {
    PawnStructure p;
    p.whitePawns = whitePawns;
    p.blackPawns = blackPawns;
    scanPawnFiles(p);
    pawnsOf<WHITE>(p);
    pawnsOf<BLACK>(p);
    shelters(p);
    return p;
}

int whiteShelterOf(int ownRow, int enemyRow) { return whiteOwnCover[ownRow] + whiteEnemyCover[enemyRow]; }

int blackShelterOf(int ownRow, int enemyRow) { return blackOwnCover[ownRow] + blackEnemyCover[enemyRow]; }
