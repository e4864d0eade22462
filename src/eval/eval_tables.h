#pragma once

// Weights and square tables of the static evaluation. Penalties are negative
// and added. Square tables are indexed by square (0 = a8, 63 = h1) and laid
// out as the board reads: rank 8 on the first line, files a to h.
//
// Every black table is the top-to-bottom mirror of its white counterpart
// (entry s equals the white entry s ^ 56); the knight, bishop and endgame king
// tables serve both colours.

inline constexpr int DOUBLED_PAWN_PENALTY = -10;
inline constexpr int ISOLATED_PAWN_PENALTY = -20;
inline constexpr int ISOLATED_OPEN_PAWN_PENALTY = -30;
inline constexpr int BACKWARD_PAWN_PENALTY = -15;
inline constexpr int BACKWARD_OPEN_PAWN_PENALTY = -25;
inline constexpr int UNCASTLED_PENALTY = -35;
inline constexpr int TRAPPED_ROOK_PENALTY = -20;
inline constexpr int ROOK_HALF_OPEN_FILE_BONUS = 10;
inline constexpr int ROOK_OPEN_FILE_BONUS = 25;
inline constexpr int ROOK_ON_SEVENTH_BONUS = 30;
inline constexpr int CONNECTED_ROOKS_BONUS = 15;
inline constexpr int BISHOP_PAIR_BONUS = 20;
inline constexpr int PIECE_LEAD_BONUS = 160;
inline constexpr int TRADE_DOWN_BONUS = 30;
inline constexpr int CASTLED_BONUS = 50;

// clang-format off
inline constexpr int knightTable[64] = {
    -15, -10, -10, -10, -10, -10, -10, -15,
    -10,   0,   0,   0,   0,   0,   0, -10,
    -10,   0,   5,   5,   5,   5,   0, -10,
    -10,   0,   5,  10,  10,   5,   0, -10,
    -10,   0,   5,  10,  10,   5,   0, -10,
    -10,   0,   5,   5,   5,   5,   0, -10,
    -10,   0,   0,   0,   0,   0,   0, -10,
    -15, -10, -10, -10, -10, -10, -10, -15,
};

inline constexpr int bishopTable[64] = {
     -5, -10, -10, -10, -10, -10, -10,  -5,
     -5,   2,   1,   2,   2,   1,   2,  -5,
     -5,   1,   0,   3,   3,   0,   1,  -5,
     -5,   0,   3,   0,   0,   3,   0,  -5,
     -5,   0,   3,   0,   0,   3,   0,  -5,
     -5,   1,   0,   3,   3,   0,   1,  -5,
     -5,   2,   1,   2,   2,   1,   2,  -5,
     -5, -10, -10, -10, -10, -10, -10,  -5,
};

// Middlegame pawn tables.
inline constexpr int pawnTableWhite[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      4,   6,   7,  22,  22,   7,   6,   4,
      3,   4,   5,  19,  19,   5,   4,   3,
      2,   3,   4,  17,  17,   4,   3,   2,
      1,   2,   3,  15,  15,   3,   2,   1,
      0,   1,   2,  10,  10,   2,   1,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
};

inline constexpr int pawnTableBlack[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   1,   2,  10,  10,   2,   1,   0,
      1,   2,   3,  15,  15,   3,   2,   1,
      2,   3,   4,  17,  17,   4,   3,   2,
      3,   4,   5,  19,  19,   5,   4,   3,
      4,   6,   7,  22,  22,   7,   6,   4,
      0,   0,   0,   0,   0,   0,   0,   0,
};

// Passed-pawn bonus, the same in both formulas.
inline constexpr int passedPawnWhite[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
    300, 300, 300, 300, 300, 300, 300, 300,
    150, 150, 150, 150, 150, 150, 150, 150,
    120, 120, 120, 120, 120, 120, 120, 120,
     90,  90,  90,  90,  90,  90,  90,  90,
     60,  60,  60,  60,  60,  60,  60,  60,
     30,  30,  30,  30,  30,  30,  30,  30,
      0,   0,   0,   0,   0,   0,   0,   0,
};

inline constexpr int passedPawnBlack[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
     30,  30,  30,  30,  30,  30,  30,  30,
     60,  60,  60,  60,  60,  60,  60,  60,
     90,  90,  90,  90,  90,  90,  90,  90,
    120, 120, 120, 120, 120, 120, 120, 120,
    150, 150, 150, 150, 150, 150, 150, 150,
    300, 300, 300, 300, 300, 300, 300, 300,
      0,   0,   0,   0,   0,   0,   0,   0,
};

// Middlegame king tables: the castled squares best.
inline constexpr int kingTableWhite[64] = {
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -20, -20, -20, -20, -20, -20, -20, -20,
      0,  20,  40, -20,   0, -20,  40,  20,
};

inline constexpr int kingTableBlack[64] = {
      0,  20,  40, -20,   0, -20,  40,  20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
};

// Endgame king table, both colours: the centre best, the corners worst.
inline constexpr int kingEndgameTable[64] = {
     -5,  -3,  -1,   0,   0,  -1,  -3,  -5,
     -3,   5,   5,   5,   5,   5,   5,  -3,
     -1,   5,  10,  10,  10,  10,   5,  -1,
      0,   5,  10,  15,  15,  10,   5,   0,
      0,   5,  10,  15,  15,  10,   5,   0,
     -1,   5,  10,  10,  10,  10,   5,  -1,
     -3,   5,   5,   5,   5,   5,   5,  -3,
     -5,  -3,  -1,   0,   0,  -1,  -3,  -5,
};

// Endgame pawn tables: edge pawns are worth more than central ones.
inline constexpr int pawnEndgameTableWhite[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
     55,  39,  26,  15,  15,  26,  39,  55,
     45,  29,  16,   5,   5,  16,  29,  45,
     33,  17,   7,   0,   0,   7,  17,  33,
     25,  10,   0,  -5,  -5,   0,  10,  25,
     20,   5,  -5, -10, -10,  -5,   5,  20,
     20,   5,  -5, -10, -10,  -5,   5,  20,
      0,   0,   0,   0,   0,   0,   0,   0,
};

inline constexpr int pawnEndgameTableBlack[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
     20,   5,  -5, -10, -10,  -5,   5,  20,
     20,   5,  -5, -10, -10,  -5,   5,  20,
     25,  10,   0,  -5,  -5,   0,  10,  25,
     33,  17,   7,   0,   0,   7,  17,  33,
     45,  29,  16,   5,   5,  16,  29,  45,
     55,  39,  26,  15,  15,  26,  39,  55,
      0,   0,   0,   0,   0,   0,   0,   0,
};

// 0 for a light square, 1 for a dark one (a8 and h1 are light).
inline constexpr int squareColor[64] = {
      0,   1,   0,   1,   0,   1,   0,   1,
      1,   0,   1,   0,   1,   0,   1,   0,
      0,   1,   0,   1,   0,   1,   0,   1,
      1,   0,   1,   0,   1,   0,   1,   0,
      0,   1,   0,   1,   0,   1,   0,   1,
      1,   0,   1,   0,   1,   0,   1,   0,
      0,   1,   0,   1,   0,   1,   0,   1,
      1,   0,   1,   0,   1,   0,   1,   0,
};
// clang-format on
