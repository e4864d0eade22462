#include "eval/pawn_structure.h"

#include "eval/eval_tables.h"
#include "position/position.h"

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

// Visits the squares of a set, lowest first.
template <typename Visit>
void forEachSquare(uint64_t set, Visit visit) {
    for (; set; set &= set - 1) visit(__builtin_ctzll(set));
}

void scanPawnFiles(PawnStructure& p) {
    for (int i = 0; i < 10; ++i) {
        p.pawnRowWhite[i] = NO_WHITE_PAWN;
        p.pawnRowBlack[i] = NO_BLACK_PAWN;
    }
    forEachSquare(p.whitePawns, [&](int s) {
        int8_t& row = p.pawnRowWhite[fileOf(s) + 1];
        if (rowOf(s) > row) row = static_cast<int8_t>(rowOf(s));
    });
    forEachSquare(p.blackPawns, [&](int s) {
        int8_t& row = p.pawnRowBlack[fileOf(s) + 1];
        if (rowOf(s) < row) row = static_cast<int8_t>(rowOf(s));
    });
}

constexpr Bitboard fileMask(int f) { return Bitboard{0x0101010101010101} << f; }
constexpr Bitboard neighbourFiles(int f) { return (f > 0 ? fileMask(f - 1) : 0) | (f < 7 ? fileMask(f + 1) : 0); }
// Rows 0 to r - 1, and rows r + 1 to 7.
constexpr Bitboard rowsBefore(int r) { return (Bitboard{1} << (8 * r)) - 1; }
constexpr Bitboard rowsAfter(int r) { return r >= 7 ? 0 : ~Bitboard{0} << (8 * (r + 1)); }

// Per colour and square of a pawn, the squares each test looks at. A white
// pawn moves towards row 0, so "ahead" is rowsBefore for white and rowsAfter
// for black.
struct PawnMasks {
    Bitboard file[64];
    Bitboard neighbours[64];
    Bitboard behindOnFile[2][64];    // an own pawn here doubles it
    Bitboard notAhead[2][64];        // on the neighbouring files: an own pawn here keeps it from being backward
    Bitboard aheadOnThreeFiles[2][64];  // an enemy pawn here stops it from being passed
};

constexpr PawnMasks makePawnMasks() {
    PawnMasks m{};
    for (int s = 0; s < 64; ++s) {
        const int f = s & 7, r = s >> 3;
        m.file[s] = fileMask(f);
        m.neighbours[s] = neighbourFiles(f);
        m.behindOnFile[WHITE][s] = fileMask(f) & rowsAfter(r);
        m.behindOnFile[BLACK][s] = fileMask(f) & rowsBefore(r);
        m.notAhead[WHITE][s] = neighbourFiles(f) & ~rowsBefore(r);
        m.notAhead[BLACK][s] = neighbourFiles(f) & ~rowsAfter(r);
        m.aheadOnThreeFiles[WHITE][s] = (fileMask(f) | neighbourFiles(f)) & rowsBefore(r);
        m.aheadOnThreeFiles[BLACK][s] = (fileMask(f) | neighbourFiles(f)) & rowsAfter(r);
    }
    return m;
}

constexpr PawnMasks MASKS = makePawnMasks();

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

// Doubled (an own pawn behind it on its file), isolated (no own pawn on a
// neighbouring file) or backward (every own pawn on the neighbouring files
// ahead of it, and an enemy pawn guards the square in front), and passed (no
// enemy pawn ahead of it on its file or the neighbouring ones): one pawn of
// colour C at a time. Both formulas' square tables are added up. Black's
// pawns are white's mirror image: they move the other way.
template <int C>
void pawnsOf(PawnStructure& p) {
    constexpr int ENEMY = 1 - C;
    constexpr int STEP = C == WHITE ? -8 : 8;  // towards promotion
    const Bitboard own = C == WHITE ? p.whitePawns : p.blackPawns;
    const Bitboard enemy = C == WHITE ? p.blackPawns : p.whitePawns;
    const PawnTables& tables = PAWN_TABLES[C];
    int sum = 0, middlegame = 0, endgame = 0;
    forEachSquare(own, [&](int s) {
        const int r = rowOf(s);
        // On its fifth rank or further back (rank 5 for white, 4 for black).
        const bool farEnoughBack = C == WHITE ? r >= 3 : r <= 4;
        const Bitboard neighbours = MASKS.neighbours[s];
        sum += 100;
        middlegame += tables.middlegame[s];
        endgame += tables.endgame[s];
        if (own & MASKS.behindOnFile[C][s]) sum += DOUBLED_PAWN_PENALTY;
        const bool open = !(enemy & MASKS.file[s]);
        if (!(own & neighbours)) {
            sum += open ? ISOLATED_OPEN_PAWN_PENALTY : ISOLATED_PAWN_PENALTY;
        } else if (farEnoughBack && !(own & MASKS.notAhead[C][s]) && (enemy & BB.pawnAttackers[ENEMY][s + STEP])) {
            sum += open ? BACKWARD_OPEN_PAWN_PENALTY : BACKWARD_PAWN_PENALTY;
        }
        if (!(enemy & MASKS.aheadOnThreeFiles[C][s])) sum += tables.passed[s];
    });
    p.middlegamePawns[C] = static_cast<int16_t>(sum + middlegame);
    p.endgamePawns[C] = static_cast<int16_t>(sum + endgame);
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

// The files a pawn set leaves empty, as the low byte's bits.
uint8_t pawnlessFilesOf(uint64_t pawns) {
    pawns |= pawns >> 32;
    pawns |= pawns >> 16;
    pawns |= pawns >> 8;
    return static_cast<uint8_t>(~pawns);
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
    p.pawnlessFiles[WHITE] = pawnlessFilesOf(whitePawns);
    p.pawnlessFiles[BLACK] = pawnlessFilesOf(blackPawns);
    return p;
}

int whiteShelterOf(int ownRow, int enemyRow) { return whiteOwnCover[ownRow] + whiteEnemyCover[enemyRow]; }

int blackShelterOf(int ownRow, int enemyRow) { return blackOwnCover[ownRow] + blackEnemyCover[enemyRow]; }
