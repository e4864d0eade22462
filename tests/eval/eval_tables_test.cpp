/*
 * Checks the evaluation's square tables for mirror symmetry, for a few fixed values and for the
 * colouring of the board. Squares count row by row from a8 = 0 to h1 = 63, so flipping bits of the
 * index mirrors the board.
 */
#include <gtest/gtest.h>

#include "eval/eval_tables.h"

namespace {

using Table = int[64];

TEST(EvalTables, BlackTablesAreTopToBottomMirrorsOfWhite) {
    struct Pair {
        const char* name;
        const Table& white;
        const Table& black;
    };
    const Pair pairs[] = {
        {"pawn", pawnTableWhite, pawnTableBlack},
        {"passed pawn", passedPawnWhite, passedPawnBlack},
        {"king", kingTableWhite, kingTableBlack},
        {"endgame pawn", pawnEndgameTableWhite, pawnEndgameTableBlack},
        // The shared tables are their own mirror.
        {"knight", knightTable, knightTable},
        {"bishop", bishopTable, bishopTable},
        {"endgame king", kingEndgameTable, kingEndgameTable},
    };
    for (const Pair& p : pairs) {
        // XOR with 56 reverses the row and keeps the file: d7 is 11, and 11 ^ 56 = 51 is d2. For a
        // shared table this compares its upper half with its lower half.
        for (int s = 0; s < 64; ++s) EXPECT_EQ(p.black[s], p.white[s ^ 56]) << p.name << " square " << s;
    }
}

// A typo in one half of a row shows up here.
TEST(EvalTables, AllButKingTablesAreSymmetricLeftToRight) {
    const Table* tables[] = {&knightTable,     &bishopTable,     &pawnTableWhite,        &pawnTableBlack,
                             &passedPawnWhite, &passedPawnBlack, &kingEndgameTable,      &pawnEndgameTableWhite,
                             &pawnEndgameTableBlack};
    for (const Table* t : tables) {
        // XOR with 7 reverses the file and keeps the row: a7 is 8, and 8 ^ 7 = 15 is h7.
        for (int s = 0; s < 64; ++s) EXPECT_EQ((*t)[s], (*t)[s ^ 7]) << "table " << (t - tables[0]) << " square " << s;
    }
}

// The symmetry tests would also pass on tables of zeros or with values changed alike on both
// sides; these numbers pin the actual contents.
TEST(EvalTables, SpotValues) {
    EXPECT_EQ(pawnTableWhite[11], 22);  // d7
    EXPECT_EQ(pawnTableBlack[51], 22);  // d2
    // The first and last rows are ranks 8 and 1, where no pawn can stand.
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(pawnTableWhite[f], 0);
        EXPECT_EQ(pawnTableWhite[56 + f], 0);
        EXPECT_EQ(pawnTableBlack[f], 0);
        EXPECT_EQ(pawnTableBlack[56 + f], 0);
    }
    EXPECT_EQ(passedPawnWhite[8], 300);   // a7
    EXPECT_EQ(passedPawnWhite[55], 30);   // h2
    EXPECT_EQ(passedPawnBlack[52], 300);  // e2
    EXPECT_EQ(kingTableWhite[62], 40);    // g1
    EXPECT_EQ(kingTableWhite[60], 0);     // e1
    EXPECT_EQ(kingTableWhite[61], -20);   // f1
    for (int s = 0; s < 40; ++s) EXPECT_EQ(kingTableWhite[s], -40) << s;
    EXPECT_EQ(kingTableBlack[6], 40);  // g8
    // These are the four centre squares, d4, e4, d5 and e5; the next line takes the corners.
    for (int s : {35, 36, 27, 28}) EXPECT_EQ(kingEndgameTable[s], 15) << s;
    for (int s : {0, 7, 56, 63}) EXPECT_EQ(kingEndgameTable[s], -5) << s;
}

TEST(EvalTables, SquareColorIsFilePlusRowParity) {
    EXPECT_EQ(squareColor[0], 0);   // a8 light
    EXPECT_EQ(squareColor[63], 0);  // h1 light
    EXPECT_EQ(squareColor[56], 1);  // a1 dark
    EXPECT_EQ(squareColor[7], 1);   // h8 dark
    // For example d4 is square 35: file 3 plus row 4 is 7, which is odd, so the square is dark.
    for (int s = 0; s < 64; ++s) EXPECT_EQ(squareColor[s], (s % 8 + s / 8) % 2) << s;
}

}  // namespace
