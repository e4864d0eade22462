// The iterative-deepening drivers, the time budget, the timing statistics and
// the thinking line. Clocks are test sources: nothing here sleeps.
#include <algorithm>
#include <climits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/main.h"
#include "search/clock.h"
#include "search/iterative_deepening.h"
#include "support/test_support.h"

namespace {

constexpr const char* MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
constexpr const char* CHECKMATED = "3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1";
constexpr const char* STALEMATE = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
constexpr const char* MIDDLEGAME = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

struct BudgetCase {
    int movesMade, increment, movesPerControl, timeLeft;
    int64_t budget;
};

TEST(TimeBudget, SharesTheTimeLeft) {
    const BudgetCase cases[] = {
        {0, 0, 40, 300000, 7317},  // 300000 / 41
        {0, 2000, 0, 60000, 3933},  // 2000 + 58000 / 30
        {39, 0, 40, 10000, 5000},
        {40, 0, 40, 1000, 1000},  // the last move of the control: divisor 1
        // Past the control, the count restarts within it: 41 - 41 % 40 = 40, 41 - 80 % 40 = 41.
        {41, 0, 40, 4000, 100},
        {80, 0, 40, 4100, 100},
        {0, 0, 40, -4100, -100},  // truncated toward zero
        {0, 3000, 0, 1000, 2934},  // 3000 + (-2000 / 30)
        {-5, 0, 40, 4600, 100},
        // Extremes that overflow 32-bit arithmetic.
        {0, 0, INT_MAX, INT_MAX, 0},
        {INT_MIN, 0, 40, INT_MAX, 0},
        {INT_MAX, 0, INT_MAX, INT_MAX, INT_MAX},  // divisor 1
        {INT_MAX, 0, 40, INT_MAX, 63161283},      // divisor 41 - INT_MAX % 40 = 34
        {0, INT_MIN, 0, INT_MAX, -2004318072},
        {0, INT_MAX, 0, INT_MIN, 2004318071},
    };
    for (const BudgetCase& c : cases) {
        EXPECT_EQ(timeBudget(c.movesMade, c.increment, c.movesPerControl, c.timeLeft), c.budget)
            << c.movesMade << " " << c.increment << " " << c.movesPerControl << " " << c.timeLeft;
    }
}

TEST(TimeCeiling, KeepsAReserveOfAtLeast300Ms) {
    const std::pair<int, int64_t> cases[] = {
        {0, -300},  // nothing but the reserve: no iteration past the first
        {50, -250},
        {9600, 9300},  // a 32nd of the clock: the two reserves meet
        {19200, 18600},
        {60000, 58125},
        {-500, -800},
        {INT_MAX, 2080374784},  // INT_MAX - INT_MAX / 32
    };
    for (const auto& [timeLeft, ceiling] : cases) EXPECT_EQ(timeCeiling(timeLeft), ceiling) << timeLeft;
}

TEST(TimeCeiling, ReserveGrowsToAChargeLargerThanIt) {
    struct CeilingCase {
        int timeLeft, charge;
        int64_t ceiling;
    };
    const CeilingCase cases[] = {
        {8000, 80, 7700},       // the 300 ms reserve covers it
        {8000, 500, 7500},
        {20000, 500, 19375},    // a 32nd of the clock is more still
        {400, 500, -100},
        {INT_MAX, INT_MAX, 0},
    };
    for (const CeilingCase& c : cases) EXPECT_EQ(timeCeiling(c.timeLeft, c.charge), c.ceiling) << c.timeLeft;
}

// The front end's charge per move, less the increment, changes nothing while
// the time left covers it for twice the moves still to come: 60 in
// sudden death, fewer when the control ends sooner. Below that it never adds
// to the budget.
TEST(TimeBudget, ChargeLeavesBudgetsAloneWhileTheClockCoversIt) {
    struct Control {
        int movesMade, increment, movesPerControl;
        int shrinksBelow;  // ms, at a charge of 80 ms
    };
    const Control controls[] = {
        {0, 0, 0, 9600},      // sudden death: 2 x 60 moves
        {12, 0, 0, 9600},     // the moves already made do not count
        {0, 30, 0, 6000},     // the increment pays 30 ms of each move
        {0, 0, 40, 6560},     // 41 moves to the control
        {35, 0, 40, 960},     // 6 moves to the control
        {0, 80, 0, INT_MIN},  // the increment pays it all: never shrinks
    };
    for (const Control& c : controls) {
        for (int timeLeft = -1000; timeLeft <= 400000; timeLeft += 10) {
            const int64_t today = timeBudget(c.movesMade, c.increment, c.movesPerControl, timeLeft);
            const int64_t charged = timeBudget(c.movesMade, c.increment, c.movesPerControl, timeLeft, 80);
            if (timeLeft >= c.shrinksBelow || today <= 0) {
                ASSERT_EQ(charged, today) << c.movesMade << " " << c.increment << " " << c.movesPerControl << " "
                                          << timeLeft;
            } else {
                ASSERT_LE(charged, today) << c.movesMade << " " << c.increment << " " << c.movesPerControl << " "
                                          << timeLeft;
                if (timeLeft >= 1000) {
                    ASSERT_LT(charged, today) << timeLeft;
                }
            }
        }
    }
}

// Below that the budget falls in proportion to the time beyond the charge of
// those moves, down to its floor: the charge less the increment, or a 64th
// of the time left when that is less, never more than the uncharged budget.
TEST(TimeBudget, ShrinksToAFloorAsTheChargeTakesTheClock) {
    struct ChargedCase {
        int movesMade, increment, movesPerControl, timeLeft, charge;
        int64_t budget;
    };
    const ChargedCase cases[] = {
        {0, 0, 0, 9600, 80, 320},   // 9600 / 30, as without a charge
        {0, 0, 0, 9599, 80, 318},   // 319 * 4799 / 4800
        {0, 0, 0, 7200, 80, 120},   // 240 * 2400 / 4800
        {0, 0, 0, 6000, 80, 80},    // 200 * 1200 / 4800 is 50: the charge is the floor
        {0, 0, 0, 4801, 80, 75},    // 4801 / 64: the floor, where the taper gives nothing
        {0, 0, 0, 3000, 85, 46},    // late in a game at 0:10 in xboard
        {0, 0, 0, 1000, 80, 15},    // a second on the clock still thinks 15 ms
        {0, 0, 0, 63, 80, 0},       // too little for a ms
        {0, 30, 0, 4500, 80, 89},       // (30 + 4470 / 30) * 1500 / 3000
        {0, 30, 0, 3000, 80, 46},       // 3000 / 64, less than the 50 ms that the increment leaves
        {35, 0, 40, 900, 80, 131},      // 900 / 6 * 420 / 480
        {40, 0, 40, 150, 80, 131},      // the last move of the control: 150 * 70 / 80
        {0, 0, 40, 70, 80, 1},          // 70 / 41: the floor is never above the uncharged budget
        {0, 0, 0, 1000000, 20000, 15625},   // a huge charge: a 64th of the clock
        {0, 0, 0, INT_MAX, INT_MAX, 33554431},  // computed in 64 bits
        {0, 0, 0, -100, 80, -3},        // no budget to shrink
    };
    for (const ChargedCase& c : cases) {
        EXPECT_EQ(timeBudget(c.movesMade, c.increment, c.movesPerControl, c.timeLeft, c.charge), c.budget)
            << c.movesMade << " " << c.increment << " " << c.movesPerControl << " " << c.timeLeft << " " << c.charge;
    }
}

// The reserve for the moves to come counts what a move costs as a rule; the
// largest charge of late only widens the ceiling's reserve.
TEST(TimeBudget, TheReserveCountsTheChargeAsARule) {
    for (int timeLeft : {2000, 6000, 9000}) {
        SearchLimits spiky = clockLimits(0, 0, 0, timeLeft, 400, 80);
        EXPECT_EQ(timeBudget(spiky), timeBudget(0, 0, 0, timeLeft, 80)) << timeLeft;
        EXPECT_LT(timeBudget(spiky), timeBudget(0, 0, 0, timeLeft)) << timeLeft;
    }
    EXPECT_EQ(timeBudget(clockLimits(0, 0, 0, 30000, 400, 80)), 1000);  // 30000 / 30: above 2 x 60 x 80
}

TEST(IterationTimes, FirstAndLaterMeasurements) {
    auto board = startBoard();
    Searcher& s = board->searcher;
    s.recordIterationTime(120, 5);
    EXPECT_EQ(s.iterationTimes[5][0], 120);
    EXPECT_EQ(s.iterationTimes[5][1], 120);
    EXPECT_EQ(s.iterationTimes[5][2], 120);
    EXPECT_EQ(s.predictedTime[5], 120);
    EXPECT_EQ(s.iterationTimeSlot[5], 1);
    EXPECT_TRUE(s.depthTimed[5]);
    EXPECT_EQ(s.predictedTime[6], 720);  // depth 6 never measured: six times as long

    s.recordIterationTime(90, 5);
    EXPECT_EQ(s.predictedTime[5], 110);
    EXPECT_EQ(s.iterationTimeSlot[5], 2);
    EXPECT_EQ(s.predictedTime[6], 660);  // still unmeasured: 6 x 110

    s.recordIterationTime(720, 6);
    EXPECT_EQ(s.predictedTime[6], 720);
    s.recordIterationTime(90, 5);  // the slot wraps round
    EXPECT_EQ(s.iterationTimeSlot[5], 0);
    EXPECT_EQ(s.predictedTime[5], 100);  // (120 + 90 + 90) / 3
    EXPECT_EQ(s.predictedTime[6], 480);  // measured: shrinks by a third
}

TEST(IterationTimes, ResetForgetsWhichDepthsWereMeasured) {
    auto board = startBoard();
    Searcher& s = board->searcher;
    s.recordIterationTime(120, 5);
    s.recordIterationTime(60, 5);
    board->position.reset();
    for (bool timed : s.depthTimed) EXPECT_FALSE(timed);
    EXPECT_EQ(s.predictedTime[5], 100);  // kept, but not consulted
    s.recordIterationTime(30, 5);        // a first measurement again
    EXPECT_EQ(s.predictedTime[5], 30);
    EXPECT_EQ(s.iterationTimes[5][2], 30);
    EXPECT_EQ(s.iterationTimeSlot[5], 1);
}

TEST(IterationTimes, HugeDurationsSaturate) {
    auto board = startBoard();
    Searcher& s = board->searcher;
    s.recordIterationTime(INT_MAX, 3);
    EXPECT_EQ(s.predictedTime[4], INT_MAX);
    s.recordIterationTime(INT_MAX, 3);
    EXPECT_EQ(s.predictedTime[3], INT_MAX);
}

TEST(ThinkingLine, FieldsInOrder) {
    const Move line[] = {{52, 36, 0, 24, 0}, {12, 28, 0, 24, 0}, {62, 45, 0, 0, 0}};
    testing::internal::CaptureStdout();
    printThinkingLine(3, 25, 150, 12345, line, 3);
    printThinkingLine(12, -9998, 0, int64_t{5000000000}, line, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "3 25 150 12345 e2e4 e7e5 g1f3\n12 -9998 0 5000000000\n");
}

// --- Drivers under a test clock ---------------------------------------------

const Searcher* watched = nullptr;
int cutDepth = 0;
int64_t cutAfterNodes = 0;

// Frozen at 0: no iteration takes any time.
int64_t frozenClock() { return 0; }

// 100 ms per iteration depth, and far past any deadline once the watched
// search has counted `cutAfterNodes` nodes at `cutDepth`.
int64_t depthClock() {
    if (watched->iterationDepth >= cutDepth && watched->nodes >= cutAfterNodes) return 1000000;
    return 100 * int64_t{watched->iterationDepth};
}

// 100 ms per iteration depth, and `jumpTo` once the watched search has
// counted `cutAfterNodes` nodes at `cutDepth`.
int64_t jumpTo = 0;
int64_t jumpingClock() {
    if (watched->iterationDepth >= cutDepth && watched->nodes >= cutAfterNodes) return jumpTo;
    return 100 * int64_t{watched->iterationDepth};
}

int reads = 0;
// The start of the search at 0, every later reading 1.5 s on.
int64_t stepClock() { return reads++ == 0 ? 0 : 1500; }

class DriverTest : public testing::Test {
protected:
    void TearDown() override { Clock::setSource(nullptr); }

    // Runs the timed driver with post on and returns what it printed.
    static std::string timed(Board& board, int movesPerControl, int timeLeft) {
        testing::internal::CaptureStdout();
        board.searcher.searchTimed(true, 0, 0, movesPerControl, timeLeft, board.position);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(DriverTest, TimedCheckmatedRootStopsAfterDepthTwo) {
    Clock::setSource(frozenClock);
    auto board = boardFromFen(CHECKMATED);
    EXPECT_EQ(timed(*board, 0, 60000), "1 -10000 0 1\n2 -10000 0 2\n");
    EXPECT_TRUE(board->searcher.bestMove().isNone());
}

TEST_F(DriverTest, TimedStalemateEndsAfterDepth31) {
    Clock::setSource(frozenClock);
    auto board = boardFromFen(STALEMATE);
    auto out = splitLines(timed(*board, 0, 60000));
    ASSERT_EQ(out.size(), 31u);
    EXPECT_EQ(out.front(), "1 0 0 1");
    EXPECT_EQ(out.back(), "31 0 0 31");
    EXPECT_TRUE(board->searcher.bestMove().isNone());
}

TEST_F(DriverTest, TimedWithoutBudgetCompletesDepthOne) {
    Clock::setSource(frozenClock);
    auto board = boardFromFen(STALEMATE);
    EXPECT_EQ(timed(*board, 0, 0), "1 0 0 1\n");
    // A budget that divides to nothing behaves the same.
    EXPECT_EQ(timed(*board, INT_MAX, INT_MAX), "1 0 0 1\n");
}

TEST_F(DriverTest, TimedStopsOnMateFromDepthTwo) {
    Clock::setSource(frozenClock);
    auto board = boardFromFen(MATE_IN_ONE);
    auto out = splitLines(timed(*board, 0, 60000));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(words(out[1])[1], "9999");
    EXPECT_EQ(board->searcher.bestMove().toText(), "d1d8");
}

TEST_F(DriverTest, CutIterationPrintsNothingAndKeepsLastCompletedMove) {
    // The depth-2 move as an uninterrupted search finds it.
    auto reference = boardFromFen(MIDDLEGAME);
    reference->searcher.searchFixedDepth(false, 2, reference->position);
    const std::string depthTwoMove = reference->searcher.bestMove().toText();

    auto board = boardFromFen(MIDDLEGAME);
    watched = &board->searcher;
    cutDepth = 3;
    cutAfterNodes = reference->searcher.nodes + 1;  // depth 3 is cut once it has begun
    Clock::setSource(depthClock);
    // Budget 1000 ms from the start at 0: depths 1 and 2 complete in 0 ms each.
    auto out = splitLines(timed(*board, 0, 30000));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(words(out[0])[0], "1");
    EXPECT_EQ(words(out[1])[0], "2");
    EXPECT_EQ(words(out[1])[4], depthTwoMove);
    EXPECT_TRUE(board->searcher.stopSearch);
    EXPECT_EQ(board->searcher.bestMove().toText(), depthTwoMove);
    // The cut iteration ran from 300 to 1000000 and counts 1.2 times.
    EXPECT_EQ(board->searcher.predictedTime[3], 999700 + 199940);
    EXPECT_EQ(board->position.searchPly, 0);
    EXPECT_EQ(board->position.gamePly, 0);
    EXPECT_TRUE(board->position.isConsistent());
}

TEST_F(DriverTest, CutLaterInTheIterationStillRestoresTheMove) {
    auto reference = boardFromFen(MIDDLEGAME);
    reference->searcher.searchFixedDepth(false, 3, reference->position);
    const std::string depthThreeMove = reference->searcher.bestMove().toText();

    auto board = boardFromFen(MIDDLEGAME);
    watched = &board->searcher;
    cutDepth = 4;
    cutAfterNodes = reference->searcher.nodes + 500;  // well into depth 4
    Clock::setSource(depthClock);
    auto out = splitLines(timed(*board, 0, 30000));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(board->searcher.stopSearch);
    EXPECT_EQ(board->searcher.bestMove().toText(), depthThreeMove);
    EXPECT_TRUE(board->position.isConsistent());
}

// With an increment larger than the clock the budget (1984 ms here) exceeds
// the time left (1500 ms): only the ceiling, at 1200 ms, stops the search.
TEST_F(DriverTest, CeilingCutsAnIterationTheBudgetWouldLetRun) {
    auto reference = boardFromFen(MIDDLEGAME);
    reference->searcher.searchFixedDepth(false, 2, reference->position);
    const std::string depthTwoMove = reference->searcher.bestMove().toText();

    for (const auto& [clockJump, cut] : {std::pair{1200, true}, std::pair{1199, false}}) {
        auto board = boardFromFen(MIDDLEGAME);
        watched = &board->searcher;
        cutDepth = 3;
        cutAfterNodes = reference->searcher.nodes + 1;
        jumpTo = clockJump;
        Clock::setSource(jumpingClock);
        testing::internal::CaptureStdout();
        board->searcher.searchTimed(true, 0, 2000, 0, 1500, board->position);
        const auto out = splitLines(testing::internal::GetCapturedStdout());
        EXPECT_EQ(board->searcher.stopSearch, cut) << clockJump;
        if (cut) {
            ASSERT_EQ(out.size(), 2u);
            EXPECT_EQ(board->searcher.bestMove().toText(), depthTwoMove);
        } else {
            // Depth 3 completes at 1199 ms; past the ceiling nothing new starts.
            ASSERT_EQ(out.size(), 3u);
            EXPECT_EQ(words(out[2])[0], "3");
        }
        EXPECT_TRUE(board->position.isConsistent());
    }
}

TEST_F(DriverTest, NoIterationStartsPastTheCeiling) {
    // Budget 360 + 190 / 30 = 366 ms, ceiling 250 ms. Depth 2 runs at 200 ms;
    // depth 3 would begin at 300 ms, within the budget, and is not started:
    // nothing is cut.
    auto board = boardFromFen(MIDDLEGAME);
    watched = &board->searcher;
    cutDepth = MAX_PLY;
    Clock::setSource(depthClock);
    testing::internal::CaptureStdout();
    board->searcher.searchTimed(true, 0, 360, 0, 550, board->position);
    EXPECT_EQ(splitLines(testing::internal::GetCapturedStdout()).size(), 2u);
    EXPECT_FALSE(board->searcher.stopSearch);

    // An empty clock still gets its first iteration, however large the increment.
    Clock::setSource(frozenClock);
    auto stalemate = boardFromFen(STALEMATE);
    testing::internal::CaptureStdout();
    stalemate->searcher.searchTimed(true, 0, 5000, 0, 0, stalemate->position);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1 0 0 1\n");
}

// Depth d starts at 100 d ms and takes no time.
TEST_F(DriverTest, ChargeShrinksTheBudgetAndGrowsTheCeilingReserve) {
    struct ChargeCase {
        const char* fen;
        int increment, timeLeft, charge;
        size_t depths;
    };
    const ChargeCase cases[] = {
        // Budget 250 ms: depth 3 would start at its end.
        {MIDDLEGAME, 0, 7500, 0, 2},
        {MIDDLEGAME, 0, 7500, 30, 2},  // the clock still holds 250 moves' charge
        {MIDDLEGAME, 0, 7500, 90, 1},  // only 83 moves' charge: a budget of 97 ms
        // The increment pays the charge, and the ceiling at 1200 ms or 500 ms stops it.
        {STALEMATE, 2000, 1500, 0, 11},
        {STALEMATE, 2000, 1500, 1000, 4},
    };
    cutDepth = MAX_PLY;
    Clock::setSource(depthClock);
    for (const ChargeCase& c : cases) {
        auto board = boardFromFen(c.fen);
        watched = &board->searcher;
        testing::internal::CaptureStdout();
        board->searcher.searchTimed(true, 0, c.increment, 0, c.timeLeft, board->position, c.charge);
        EXPECT_EQ(splitLines(testing::internal::GetCapturedStdout()).size(), c.depths) << c.fen << " " << c.charge;
        EXPECT_FALSE(board->searcher.stopSearch);
    }
}

// One ms per 100 nodes of the watched search.
int64_t nodeClock() { return watched->nodes / 100; }

// Late in a game at 0:10 in xboard the clock no longer holds 60 moves of the
// front end's 90 ms: the engine used to play depth 1 there and miss mates
// (and stalemate won games). At its floor it still searches: it finds a
// mate in two with 4.36 s left, and goes beyond depth 1 with a second.
TEST_F(DriverTest, AtTheReserveTheSearchStillFindsMates) {
    constexpr const char* MATE_IN_TWO = "k7/8/2K5/8/8/8/8/7R w - - 0 1";
    Clock::setSource(nodeClock);
    for (const auto& [timeLeft, mates] : {std::pair{4360, true}, std::pair{1000, false}}) {
        auto board = boardFromFen(MATE_IN_TWO);
        watched = &board->searcher;
        testing::internal::CaptureStdout();
        board->searcher.searchTimed(true, 0, 0, 0, timeLeft, board->position, 90);
        const auto out = splitLines(testing::internal::GetCapturedStdout());
        ASSERT_GE(out.size(), 2u) << timeLeft;
        if (mates) {
            EXPECT_EQ(words(out.back())[1], "9997") << out.back();
        }
    }
}

TEST_F(DriverTest, FixedDepthPrintsEveryDepthEvenAfterMate) {
    auto board = boardFromFen(MATE_IN_ONE);
    testing::internal::CaptureStdout();
    board->searcher.searchFixedDepth(true, 4, board->position);
    auto out = splitLines(testing::internal::GetCapturedStdout());
    ASSERT_EQ(out.size(), 4u);
    int64_t lastNodes = 0;
    for (int d = 1; d <= 4; ++d) {
        auto w = words(out[d - 1]);
        ASSERT_GE(w.size(), 5u);
        EXPECT_EQ(w[0], std::to_string(d));
        EXPECT_EQ(w[1], "9999");
        EXPECT_EQ(w[4], "d1d8");
        EXPECT_GT(std::stoll(w[3]), lastNodes);  // nodes accumulate over the iterations
        lastNodes = std::stoll(w[3]);
    }
    EXPECT_EQ(board->searcher.bestMove().toText(), "d1d8");
}

// Until a mate, as the timed driver: a mate score from depth 2 on ends it,
// one at depth 1 does not; else every depth up to the limit.
TEST_F(DriverTest, FixedDepthUntilMateEndsAfterAMateFromDepthTwo) {
    Clock::setSource(frozenClock);
    const std::pair<const char*, size_t> cases[] = {{MATE_IN_ONE, 2}, {CHECKMATED, 2}, {MIDDLEGAME, 3}};
    for (const auto& [fen, iterations] : cases) {
        auto board = boardFromFen(fen);
        testing::internal::CaptureStdout();
        board->searcher.searchFixedDepth(true, 3, board->position, 1, true);
        EXPECT_EQ(splitLines(testing::internal::GetCapturedStdout()).size(), iterations) << fen;
        const Move completed = board->searcher.completedMove, best = board->searcher.bestMove();
        EXPECT_TRUE(completed.from == best.from && completed.to == best.to) << fen;
    }
}

// "sd" takes any int. With no legal move each iteration is one node, so the
// last iterations before the largest int come quickly; the loop ends after
// the one at the limit, and the check extension of the checkmated root stays
// in range there.
TEST_F(DriverTest, FixedDepthEndsAtTheLargestInt) {
    Clock::setSource(frozenClock);
    const std::pair<const char*, const char*> cases[] = {
        {STALEMATE, "2147483645 0 0 1\n2147483646 0 0 2\n2147483647 0 0 3\n"},
        {CHECKMATED, "2147483645 -10000 0 1\n2147483646 -10000 0 2\n2147483647 -10000 0 3\n"},
    };
    for (const auto& [fen, thinking] : cases) {
        auto board = boardFromFen(fen);
        testing::internal::CaptureStdout();
        board->searcher.searchFixedDepth(true, INT_MAX, board->position, INT_MAX - 2);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), thinking) << fen;
        EXPECT_TRUE(board->searcher.bestMove().isNone()) << fen;
    }
}

TEST_F(DriverTest, ThinkingTimeIsInCentiseconds) {
    reads = 0;
    Clock::setSource(stepClock);
    auto board = boardFromFen(MATE_IN_ONE);
    testing::internal::CaptureStdout();
    board->searcher.searchFixedDepth(true, 1, board->position);
    auto w = words(testing::internal::GetCapturedStdout());
    ASSERT_GE(w.size(), 3u);
    EXPECT_EQ(w[2], "150");
}

TEST_F(DriverTest, NoThinkingWithoutPost) {
    Clock::setSource(frozenClock);
    auto board = boardFromFen(MATE_IN_ONE);
    testing::internal::CaptureStdout();
    board->searcher.searchTimed(false, 0, 0, 0, 60000, board->position);
    board->searcher.searchFixedDepth(false, 2, board->position);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(board->searcher.bestMove().toText(), "d1d8");
}

TEST_F(DriverTest, BookMoveIsTakenWithoutSearch) {
    const bool bookWas = Main::bookEnabled;
    const std::vector<std::string> firstBookMoves = {"g1f3", "c2c4", "d2d4", "e2e4", "g2g3", "a2a3"};
    for (bool fixedDepth : {false, true}) {
        auto board = startBoard();
        Main::bookEnabled = true;
        board->searcher.nodes = 12345;  // untouched when no search starts
        testing::internal::CaptureStdout();
        if (fixedDepth) board->searcher.searchFixedDepth(true, 3, board->position);
        else board->searcher.searchTimed(true, 0, 0, 40, 300000, board->position);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(board->searcher.nodes, 12345);
        ASSERT_FALSE(board->searcher.bestMove().isNone());
        EXPECT_NE(std::find(firstBookMoves.begin(), firstBookMoves.end(), board->searcher.bestMove().toText()),
                  firstBookMoves.end());
    }
    Main::bookEnabled = bookWas;
}

// An input check as a protocol mode installs one: it counts its calls and
// stops the search once the watched searcher has counted `stopAtNodes`.
int inputChecks = 0;
int64_t stopAtNodes = 0;
bool stopOnNodes(void*, int64_t) {
    ++inputChecks;
    return watched->nodes >= stopAtNodes;
}

// A clock far past any deadline at every reading after the first.
int64_t runawayClock() { return reads++ == 0 ? 0 : int64_t{1} << 40; }

class InputCheckTest : public DriverTest {
protected:
    void SetUp() override { inputChecks = 0; }

    static void install(Board& board, int64_t nodes) {
        watched = &board.searcher;
        stopAtNodes = nodes;
        board.searcher.inputCheck = {stopOnNodes, nullptr};
    }
    static std::string fixedDepth(Board& board, int depth) {
        testing::internal::CaptureStdout();
        board.searcher.searchFixedDepth(true, depth, board.position);
        return testing::internal::GetCapturedStdout();
    }
};

// Looked at from the first iteration on, in both drivers; in the fixed-depth
// driver the clock stops nothing, so the search is the one without a check.
TEST_F(InputCheckTest, ACheckThatNeverStopsChangesNoNode) {
    auto reference = boardFromFen(MIDDLEGAME);
    Clock::setSource(frozenClock);
    const std::string expected = fixedDepth(*reference, 4);

    auto board = boardFromFen(MIDDLEGAME);
    install(*board, INT64_MAX);
    reads = 0;
    Clock::setSource(runawayClock);
    const auto out = splitLines(fixedDepth(*board, 4));
    ASSERT_EQ(out.size(), 4u);
    const auto want = splitLines(expected);
    for (size_t i = 0; i < out.size(); ++i) {
        auto got = words(out[i]), wanted = words(want[i]);
        got.erase(got.begin() + 2);  // the time field
        wanted.erase(wanted.begin() + 2);
        EXPECT_EQ(got, wanted) << "depth " << i + 1;
    }
    EXPECT_GT(inputChecks, 0);
    EXPECT_FALSE(board->searcher.stopSearch);

    // The timed driver's first iteration, never cut by the clock, asks too.
    inputChecks = 0;
    Clock::setSource(frozenClock);
    board->searcher.searchTimed(false, 0, 0, 0, 1, board->position);
    EXPECT_GT(inputChecks, 0);
}

// A stopped iteration prints nothing and the move of the last completed one
// stands, in both drivers; a first iteration cut leaves its own move.
TEST_F(InputCheckTest, AStopEndsTheDriverAfterTheLastCompletedIteration) {
    Clock::setSource(frozenClock);
    auto reference = boardFromFen(MIDDLEGAME);
    reference->searcher.searchFixedDepth(false, 2, reference->position);
    const std::string depthTwoMove = reference->searcher.bestMove().toText();
    const int64_t depthTwoNodes = reference->searcher.nodes;

    for (bool timedDriver : {false, true}) {
        auto board = boardFromFen(MIDDLEGAME);
        install(*board, depthTwoNodes + 300);
        testing::internal::CaptureStdout();
        if (timedDriver) board->searcher.searchTimed(true, 0, 0, 0, 600000, board->position);
        else board->searcher.searchFixedDepth(true, 10, board->position);
        const auto out = splitLines(testing::internal::GetCapturedStdout());
        ASSERT_EQ(out.size(), 2u) << (timedDriver ? "timed" : "fixed depth");
        EXPECT_EQ(board->searcher.bestMove().toText(), depthTwoMove);
        EXPECT_EQ(board->position.searchPly, 0);
        EXPECT_TRUE(board->position.isConsistent());

        install(*board, 10);
        EXPECT_EQ(timedDriver ? timed(*board, 0, 600000) : fixedDepth(*board, 10), "");
        EXPECT_FALSE(board->searcher.bestMove().isNone());
    }
}

// The clock's own cut records the cut depth (CutIterationPrintsNothing...);
// a stop from outside does not: its iteration's duration says nothing of how
// long that depth takes, and would make the next timed search start a depth
// it cannot finish.
TEST_F(InputCheckTest, AStopFromOutsideRecordsNoTimeForTheCutDepth) {
    Clock::setSource(frozenClock);
    auto reference = boardFromFen(MIDDLEGAME);
    reference->searcher.searchFixedDepth(false, 2, reference->position);

    auto board = boardFromFen(MIDDLEGAME);
    install(*board, reference->searcher.nodes + 300);  // into depth 3
    Clock::setSource(depthClock);
    cutDepth = MAX_PLY;  // the clock itself never jumps
    const auto out = splitLines(timed(*board, 0, 600000));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(board->searcher.stopSearch);
    EXPECT_FALSE(board->searcher.timeRanOut);
    EXPECT_TRUE(board->searcher.depthTimed[2]);
    EXPECT_FALSE(board->searcher.depthTimed[3]);
}

TEST_F(DriverTest, EachCallStartsWithClearedTables) {
    auto board = boardFromFen(MIDDLEGAME);
    Searcher& s = board->searcher;
    s.searchFixedDepth(false, 3, board->position);
    ASSERT_GT(s.pvLength[0], 1);
    // A stalemate searches nothing below the root: what is left is the clearing.
    board->position.reset();
    board->position.setFromFen(STALEMATE);
    board->position.generateMoves();
    s.searchFixedDepth(false, 1, board->position);
    EXPECT_EQ(s.nodes, 1);
    for (const auto& row : board->position.history) {
        for (int h : row) EXPECT_EQ(h, 0);
    }
    for (int j = 0; j < 64; ++j) EXPECT_TRUE(s.pv[0][j].isNone()) << j;
}

}  // namespace
