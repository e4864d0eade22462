#include "position/position.h"

// A 12 x 12 board with a border two cells wide, so that a knight jump from an
// edge square still lands on a border cell (-1) and never outside the table.
const int Position::mailbox[144] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1,  0,  1,  2,  3,  4,  5,  6,  7, -1, -1,
    -1, -1,  8,  9, 10, 11, 12, 13, 14, 15, -1, -1,
    -1, -1, 16, 17, 18, 19, 20, 21, 22, 23, -1, -1,
    -1, -1, 24, 25, 26, 27, 28, 29, 30, 31, -1, -1,
    -1, -1, 32, 33, 34, 35, 36, 37, 38, 39, -1, -1,
    -1, -1, 40, 41, 42, 43, 44, 45, 46, 47, -1, -1,
    -1, -1, 48, 49, 50, 51, 52, 53, 54, 55, -1, -1,
    -1, -1, 56, 57, 58, 59, 60, 61, 62, 63, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

const int Position::mailbox64[64] = {
     26,  27,  28,  29,  30,  31,  32,  33,
     38,  39,  40,  41,  42,  43,  44,  45,
     50,  51,  52,  53,  54,  55,  56,  57,
     62,  63,  64,  65,  66,  67,  68,  69,
     74,  75,  76,  77,  78,  79,  80,  81,
     86,  87,  88,  89,  90,  91,  92,  93,
     98,  99, 100, 101, 102, 103, 104, 105,
    110, 111, 112, 113, 114, 115, 116, 117,
};

namespace {

struct Step {
    int cell;    // offset in mailbox cells
    int square;  // the same step in square numbers
};

// The order of directions and targets decides the order of generated moves.
constexpr Step bishopSteps[4] = {{13, 9}, {11, 7}, {-13, -9}, {-11, -7}};
constexpr Step rookSteps[4] = {{12, 8}, {-12, -8}, {-1, -1}, {1, 1}};
constexpr Step knightSteps[8] = {{14, 10}, {25, 17}, {-14, -10}, {-25, -17},
                                 {-10, -6}, {-23, -15}, {10, 6}, {23, 15}};
constexpr Step kingSteps[8] = {{1, 1}, {-1, -1}, {12, 8}, {-12, -8},
                               {13, 9}, {-13, -9}, {11, 7}, {-11, -7}};

void fillRays(int s, const Step (&steps)[4], int (&rays)[4][8]) {
    for (int d = 0; d < 4; ++d) {
        int n = 0;
        int cell = Position::mailbox64[s] + steps[d].cell;
        while (Position::mailbox[cell] >= 0) {
            rays[d][n] = s + (n + 1) * steps[d].square;
            ++n;
            cell += steps[d].cell;
        }
        rays[d][n] = -1;
    }
}

void fillTargets(int s, const Step (&steps)[8], int (&targets)[9]) {
    int n = 0;
    for (const Step& step : steps) {
        if (Position::mailbox[Position::mailbox64[s] + step.cell] >= 0) targets[n++] = s + step.square;
    }
    targets[n] = -1;
}

}  // namespace

void Position::initRays() {
    for (int s = 0; s < 64; ++s) {
        fillRays(s, bishopSteps, bishopRays[s]);
        fillRays(s, rookSteps, rookRays[s]);
        fillTargets(s, knightSteps, knightTargets[s]);
        fillTargets(s, kingSteps, kingTargets[s]);
    }
}
