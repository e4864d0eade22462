#pragma once

#include <cstdint>

// Everything the evaluation reads that depends on the pawn placement alone,
// worked out once per placement, in one cache line. Bit s of a pawn set is
// square s (0 = a8). Colour indices are WHITE and BLACK.
struct alignas(64) PawnStructure {
    // The placement these terms belong to.
    uint64_t whitePawns = ~uint64_t{0};  // no placement has 64 pawns: an unused entry
    uint64_t blackPawns = ~uint64_t{0};

    // Pawn terms of each colour: 100 a pawn, its square table, doubled,
    // isolated, backward and passed.
    int16_t middlegamePawns[2];
    int16_t endgamePawns[2];

    // Pawn cover of a king on its back rank, by wing: NO_WING (always 0),
    // QUEEN_WING (files a to c) and KING_WING (files f to h).
    int8_t shelter[2][3];

    // Bit f set: no pawn of the colour on file f (a rook there has a half-open
    // file, or an open one when the other colour has no pawn there either).
    uint8_t pawnlessFiles[2];

    // Per file (index file + 1, guards at 0 and 9): the row of the rearmost
    // pawn of each colour, the pawnRow entries of the evaluation.
    int8_t pawnRowWhite[10];
    int8_t pawnRowBlack[10];
};
static_assert(sizeof(PawnStructure) == 64, "one cache line");

constexpr int NO_WING = 0;
constexpr int QUEEN_WING = 1;
constexpr int KING_WING = 2;

// The terms of one placement, returned or written over every field of p.
PawnStructure pawnStructureOf(uint64_t whitePawns, uint64_t blackPawns);
void writePawnStructure(PawnStructure& p, uint64_t whitePawns, uint64_t blackPawns);

// Pawn cover of one file for a king on its back rank, from the row of the
// rearmost own and enemy pawn on that file (the pawnRow entries).
int whiteShelterOf(int ownRow, int enemyRow);
int blackShelterOf(int ownRow, int enemyRow);
