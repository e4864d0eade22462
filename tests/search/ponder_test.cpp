// Pondering in the drivers, on the test clock: a ponder search has no
// deadline until the hit, and from the hit on keeps the deadlines (or the
// think time of limited strength) of a search that started then.
#include <gtest/gtest.h>

#include "search/clock.h"
#include "search/iterative_deepening.h"
#include "search/strength.h"
#include "support/test_support.h"

namespace {

constexpr const char* MIDDLEGAME = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

// One ms per 8 nodes of the watched search; one ms a reading.
Searcher* watched = nullptr;
int64_t nodeClock() { return watched->nodes / 8; }
int64_t ticks = 0;
int64_t tickingClock() { return ticks++; }

// The front end's ponderhit, as the protocols pass it on: seen by the input
// check once the search has counted `hitAtNodes`, at the clock's reading then.
SearchLimits ponderLimits;
int64_t hitAtNodes = 0;
int64_t hitTime = -1;
bool hitWhenDue(void*, int64_t now) {
    if (hitTime < 0 && watched->nodes >= hitAtNodes) {
        hitTime = now;
        watched->ponderHit(ponderLimits);
    }
    return false;
}

class PonderTest : public testing::Test {
protected:
    void TearDown() override { Clock::setSource(nullptr); }

    // Ponders on the middlegame with `limits` until the hit at `nodes`.
    static std::unique_ptr<Board> ponder(SearchLimits limits, int64_t nodes, Clock::Source clock = nodeClock) {
        auto board = boardFromFen(MIDDLEGAME);
        watched = &board->searcher;
        ticks = 0;
        Clock::setSource(clock);
        limits.ponder = true;
        ponderLimits = limits;
        hitAtNodes = nodes;
        hitTime = -1;
        board->searcher.inputCheck = {hitWhenDue, nullptr};
        board->searcher.searchWith(false, limits, board->position);
        board->searcher.inputCheck = {};
        return board;
    }
};

// Long past the budget of a search started with the ponder search, the hit
// still gets the whole budget, counted from the hit.
TEST_F(PonderTest, AHitCountsTheTimeFromTheHit) {
    const SearchLimits limits = onClock(3000, 100);
    auto board = ponder(limits, 8 * 2000);  // the hit 2 s after the start
    const Searcher& s = board->searcher;
    ASSERT_GE(hitTime, 2000);
    EXPECT_EQ(s.stopTime, hitTime + timeBudget(limits));
    // No iteration runs past the budget: the one running at the hit had none.
    EXPECT_EQ(s.ceilingTime, hitTime + timeBudget(limits));
    // The search looks at the clock in 2048 of every 8192 nodes.
    EXPECT_LE(nodeClock(), s.ceilingTime + 6144 / 8);
    EXPECT_FALSE(s.bestMove().isNone());
    EXPECT_FALSE(s.ponderMove().isNone()) << "the line of a deep search has a reply";
}

// Limited strength: its search done, the engine waits for the hit, and
// then thinks its think time counted from the hit.
TEST_F(PonderTest, ALimitedHitThinksFromTheHit) {
    SearchLimits limits = onClock(10000, 100);
    limits.strength = 1000;
    auto board = ponder(limits, 0, tickingClock);
    const int64_t think = strengthThinkTime(limits, strengthLevel(1000));
    EXPECT_GE(board->searcher.thinkEnd, hitTime + think);
    EXPECT_LE(board->searcher.thinkEnd, hitTime + think + 1) << "the clock moves on a ms a reading";
    EXPECT_GE(ticks, hitTime + think);
    EXPECT_FALSE(board->searcher.bestMove().isNone());
}

}  // namespace
