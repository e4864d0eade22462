#pragma once

#include <cstdint>

// Everything the evaluation reads that depends on the pawn placement alone,
// worked out once per placement. Bit s of a pawn set is square s (0 = a8).
// Colour indices are WHITE and BLACK.
struct PawnStructure {
    // The placement these terms belong to.
    uint64_t whitePawns = ~uint64_t{0};  // no placement has 64 pawns: an unused entry
    uint64_t blackPawns = ~uint64_t{0};

    // Per file (index file + 1, guards at 0 and 9): the row of the rearmost
    // pawn of each colour, as evaluate leaves them in Position.
    int pawnRowWhite[10];
    int pawnRowBlack[10];

    // Pawn terms of each colour: 100 a pawn, its square table, doubled,
    // isolated, backward and passed.
    int middlegamePawns[2];
    int endgamePawns[2];

    // Pawn cover of a king on its back rank: on the queen's wing (files a
    // to c) and on the king's wing (files f to h).
    int queenWingShelter[2];
    int kingWingShelter[2];

    // Open or half-open file bonus of a rook of each colour, by file.
    int8_t rookFileBonus[2][8];
};

// The terms of one placement.
PawnStructure pawnStructureOf(uint64_t whitePawns, uint64_t blackPawns);

// Pawn cover of one file for a king on its back rank, from the row of the
// rearmost own and enemy pawn on that file (the pawnRow entries).
int whiteShelterOf(int ownRow, int enemyRow);
int blackShelterOf(int ownRow, int enemyRow);
