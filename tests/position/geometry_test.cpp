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

Bitboard setOf(const int* list) {
    Bitboard set = 0;
    for (; *list != -1; ++list) set |= bitOf(*list);
    return set;
}

// The bit sets are built on their own from file and row steps; they must name
// the same squares as the ray and target tables, and `nearest` must find the
// first square of each ray.
TEST(Geometry, SquareSetsAgreeWithTheRayAndTargetTables) {
    auto board = startBoard();
    const Position& p = board->position;
    for (int s = 0; s < 64; ++s) {
        for (int d = 0; d < 8; ++d) {
            const int* ray = d < BISHOP_DIRECTIONS ? p.rookRays[s][d] : p.bishopRays[s][d - BISHOP_DIRECTIONS];
            EXPECT_EQ(BB.rays[s][d], setOf(ray)) << s << " " << d;
            if (*ray != -1) {
                EXPECT_EQ(nearest(BB.rays[s][d], d), ray[0]) << s << " " << d;
            }
        }
        EXPECT_EQ(BB.knight[s], setOf(p.knightTargets[s])) << s;
        EXPECT_EQ(BB.king[s], setOf(p.kingTargets[s])) << s;
        for (int c : {WHITE, BLACK}) {
            for (int t = 0; t < 64; ++t)
                EXPECT_EQ((BB.pawnAttackers[c][t] >> s) & 1, (BB.pawnAttacks[c][s] >> t) & 1) << s << " " << t;
        }
    }
    EXPECT_EQ(BB.pawnAttacks[WHITE][48], bitOf(41));             // a2 takes on b3 only
    EXPECT_EQ(BB.pawnAttacks[WHITE][36], bitOf(27) | bitOf(29));  // e4: d5, f5
    EXPECT_EQ(BB.pawnAttacks[BLACK][15], bitOf(22));             // h7 takes on g6 only
    EXPECT_EQ(BB.pawnAttacks[BLACK][12], bitOf(19) | bitOf(21));  // e7: d6, f6
}

// Along each ray the squares between the start and the k-th square are the
// k squares before it; squares on no common line have nothing between them.
TEST(Geometry, BetweenSetsFollowTheRays) {
    auto board = startBoard();
    const Position& p = board->position;
    int linedPairs = 0;
    for (int a = 0; a < 64; ++a) {
        for (int d = 0; d < 8; ++d) {
            const int* ray = d < BISHOP_DIRECTIONS ? p.rookRays[a][d] : p.bishopRays[a][d - BISHOP_DIRECTIONS];
            Bitboard before = 0;
            for (; *ray != -1; ++ray) {
                EXPECT_EQ(BB.between[a][*ray], before) << a << " " << *ray;
                before |= bitOf(*ray);
                ++linedPairs;
            }
        }
        for (int b = 0; b < 64; ++b) {
            EXPECT_EQ(BB.between[a][b], BB.between[b][a]) << a << " " << b;
            const bool lined = (BB.rookLines[a] | BB.bishopLines[a]) & bitOf(b);
            if (!lined) {
                EXPECT_EQ(BB.between[a][b], 0u) << a << " " << b;
            }
        }
    }
    EXPECT_EQ(linedPairs, 896 + 560);  // ordered pairs on a rank or file, on a diagonal
}

}  // namespace
