#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

std::vector<int> listOf(const int* list) {
    std::vector<int> squares;
    for (; *list != -1; ++list) squares.push_back(*list);
    return squares;
}

TEST(Geometry, RaysRunNearestFirstAndStopAtTheEdge) {
    auto board = startBoard();
    const Position& p = board->position;
    EXPECT_EQ(listOf(p.rookRays[0][0]), (std::vector<int>{8, 16, 24, 32, 40, 48, 56}));
    EXPECT_TRUE(listOf(p.rookRays[0][1]).empty());
    EXPECT_TRUE(listOf(p.rookRays[0][2]).empty());
    EXPECT_EQ(listOf(p.rookRays[0][3]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(listOf(p.bishopRays[63][2]), (std::vector<int>{54, 45, 36, 27, 18, 9, 0}));
    for (int d : {0, 1, 3}) EXPECT_TRUE(listOf(p.bishopRays[63][d]).empty());
}

TEST(Geometry, JumpTargetsFollowTheStepOrder) {
    auto board = startBoard();
    const Position& p = board->position;
    EXPECT_EQ(listOf(p.knightTargets[0]), (std::vector<int>{10, 17}));
    EXPECT_EQ(listOf(p.knightTargets[63]), (std::vector<int>{53, 46}));
    EXPECT_EQ(listOf(p.knightTargets[36]), (std::vector<int>{46, 53, 26, 19, 30, 21, 42, 51}));
    EXPECT_EQ(listOf(p.kingTargets[60]), (std::vector<int>{61, 59, 52, 51, 53}));
}

TEST(Geometry, LineTables) {
    auto board = startBoard();
    const Position& p = board->position;
    EXPECT_TRUE(p.sameDiagonal[0][63]);
    EXPECT_FALSE(p.sameDiagonal[0][62]);
    EXPECT_TRUE(p.knightAttack[57][42]);
    int knightPairs = 0, kingPairs = 0;
    for (int a = 0; a < 64; ++a) {
        EXPECT_FALSE(p.sameDiagonal[a][a] || p.knightAttack[a][a] || p.kingAttack[a][a]);
        for (int b = 0; b < 64; ++b) {
            knightPairs += p.knightAttack[a][b];
            kingPairs += p.kingAttack[a][b];
            EXPECT_EQ(p.sameDiagonal[a][b], p.sameDiagonal[b][a]);
        }
    }
    EXPECT_EQ(knightPairs, 336);  // the number of knight moves on an empty board
    EXPECT_EQ(kingPairs, 420);
}

}  // namespace
