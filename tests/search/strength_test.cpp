// Limited strength: the table of levels, the weighted choice among root
// lines, the safety rules over many seeds, and the think time on a test
// clock (nothing here sleeps).
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/clock.h"
#include "search/iterative_deepening.h"
#include "search/strength.h"
#include "support/test_support.h"

namespace {

// Every level's budget, spread, loss, lines and share move the right way with
// the rating, so a higher UCI_Elo never plays weaker by construction; from
// the first level above a beginner's on, no line that gives a piece for a
// pawn is ever drawn.
TEST(StrengthTable, LevelsGrowStrongerWithTheRating) {
    const auto& table = strengthTable();
    ASSERT_GE(table.size(), 2u);
    EXPECT_EQ(table.front().elo, STRENGTH_ELO_MIN);
    EXPECT_EQ(table.back().elo, STRENGTH_ELO_MAX);
    StrengthLevel previous = strengthLevel(STRENGTH_ELO_MIN);
    for (int elo = STRENGTH_ELO_MIN + 25; elo <= STRENGTH_ELO_MAX; elo += 25) {
        const StrengthLevel level = strengthLevel(elo);
        EXPECT_GE(level.nodes, previous.nodes) << elo;
        EXPECT_LE(level.spread, previous.spread) << elo;
        EXPECT_LE(level.maxLoss, previous.maxLoss) << elo;
        EXPECT_LE(level.lines, previous.lines) << elo;
        EXPECT_GE(level.timeShare, previous.timeShare) << elo;
        EXPECT_GT(level.spread, 0) << elo;
        EXPECT_GE(level.lines, 1) << elo;
        if (elo >= BEGINNER_ELO) {
            EXPECT_LT(level.maxLoss, Position::pieceValue[KNIGHT] - Position::pieceValue[PAWN]) << elo;
            EXPECT_LT(level.maxLoss, UNNATURAL_PENALTY) << elo;
        }
        previous = level;
    }
    // Each row is its own level; ratings outside the range are clamped.
    for (const StrengthLevel& row : table) {
        const StrengthLevel level = strengthLevel(row.elo);
        EXPECT_EQ(level.nodes, row.nodes);
        EXPECT_EQ(level.spread, row.spread);
        EXPECT_EQ(level.maxLoss, row.maxLoss);
    }
    EXPECT_EQ(strengthLevel(0).nodes, table.front().nodes);
    EXPECT_EQ(strengthLevel(100000).nodes, table.back().nodes);
}

ScoredLine line(int score, bool natural = true) { return {Move{}, score, natural}; }

TEST(ChooseLine, DrawsAmongTheLinesTheLevelAllows) {
    const StrengthLevel level{1000, 1000, 100, 250, 3, 50};
    struct Case {
        std::vector<int> scores;
        std::set<int> allowed;         // the indices any fraction may give
        std::set<int> unnatural = {};  // the indices of unnatural moves
    };
    const Case cases[] = {
        {{50}, {0}},
        {{50, 40, 30, 20}, {0, 1, 2}},              // three lines at most
        {{50, 40, -201, -300}, {0, 1}},             // more than 250 below the best: never
        {{50, 0, -1}, {0, 1, 2}},
        {{50, 0, -1}, {0, 1}, {2}},                 // 200 more lost by an unnatural move
        {{50, 40}, {0, 1}, {0}},                    // the best unnatural, a close second natural
        {{50, -300}, {0}, {0}},                     // unnatural, but nothing else is near
        {{MATE_SCORE - 1, 500, 499}, {0}},          // a mate is played
        {{MATE_SCORE - 5, MATE_SCORE - 7}, {0}},
        {{-MATE_SCORE + 2, -MATE_SCORE + 4}, {0}},  // the longest resistance
    };
    for (const Case& c : cases) {
        std::vector<ScoredLine> lines;
        for (size_t i = 0; i < c.scores.size(); ++i) lines.push_back(line(c.scores[i], !c.unnatural.count(i)));
        std::set<int> drawn;
        for (int i = 0; i < 1000; ++i) drawn.insert(chooseLine(lines, level, i / 1000.0));
        EXPECT_EQ(drawn, c.allowed) << c.scores.size() << " lines, best " << c.scores[0];
    }
}

// The weights fall by e per spread below the best: with the best and a line
// one spread below, the best gets e / (e + 1) of the fractions.
TEST(ChooseLine, WeightsFallByEPerSpread) {
    const StrengthLevel level{1000, 1000, 100, 250, 4, 50};
    const std::vector<ScoredLine> lines = {line(0), line(-100)};
    int best = 0;
    for (int i = 0; i < 10000; ++i) best += chooseLine(lines, level, i / 10000.0) == 0;
    EXPECT_NEAR(best / 10000.0, 2.71828 / 3.71828, 0.001);
}

struct ThinkCase {
    SearchLimits limits;
    int elo;
    int64_t least, most;
};

SearchLimits withMoveTime(int64_t ms) {
    SearchLimits limits;
    limits.moveTime = ms;
    return limits;
}

// Not instantly, not the whole budget (433 ms at 10 + 0.1 s), never past the
// clock's ceiling or a move time.
TEST(StrengthThinkTime, AShareOfTheBudgetWithinTheClock) {
    const ThinkCase cases[] = {
        {onClock(10000, 100), STRENGTH_ELO_MIN, MIN_THINK_MS, MIN_THINK_MS},
        {onClock(10000, 100), STRENGTH_ELO_MAX, 150, 432},
        {onClock(300000, 0, 40), 1600, 1000, 7000},  // 7317 ms budget
        {onClock(300, 0), 1600, 0, 290},             // the ceiling keeps back the reserve
        {onClock(5, 0), 1600, 0, 0},
        {withMoveTime(100), 1600, 100, 100},         // a move time is a ceiling too
        {withMoveTime(10000), 1600, 1000, 9999},
        {SearchLimits{}, 1600, MIN_THINK_MS, MIN_THINK_MS},  // no clock: the least
    };
    for (const ThinkCase& c : cases) {
        const int64_t think = strengthThinkTime(c.limits, strengthLevel(c.elo));
        EXPECT_GE(think, c.least) << c.limits.timeLeft << " " << c.limits.moveTime << " " << c.elo;
        EXPECT_LE(think, c.most) << c.limits.timeLeft << " " << c.limits.moveTime << " " << c.elo;
    }
    EXPECT_LT(strengthThinkTime(onClock(60000, 0), strengthLevel(1000)),
              strengthThinkTime(onClock(60000, 0), strengthLevel(1800)));
}

// One millisecond a reading.
int64_t ticks = 0;
int64_t tickingClock() { return ticks++; }

class LimitedSearchTest : public testing::Test {
protected:
    void SetUp() override {
        ticks = 0;
        Clock::setSource(tickingClock);
    }
    void TearDown() override { Clock::setSource(nullptr); }

    // The moves chosen at a level over `seeds` seeds, thinking lines dropped.
    static std::set<std::string> choices(const char* fen, int elo, int seeds,
                                         const SearchLimits& base = SearchLimits{}) {
        std::set<std::string> moves;
        for (int seed = 1; seed <= seeds; ++seed) {
            auto board = boardFromFen(fen);
            StrengthRandom::seed(seed);
            SearchLimits limits = base;
            limits.strength = elo;
            testing::internal::CaptureStdout();
            board->searcher.searchWith(true, limits, board->position);
            testing::internal::GetCapturedStdout();
            moves.insert(board->searcher.bestMove().toText());
        }
        return moves;
    }
};

constexpr const char* MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
// The rook takes the queen, or every other move leaves the white king bare.
constexpr const char* FREE_QUEEN = "4k3/pp6/8/3q4/8/8/3R1PPP/6K1 w - - 0 1";
// Black's pawn attacks the knight on f3; g5 and h4 are the queen's.
constexpr const char* KNIGHT_ATTACKED = "rnbqkbnr/pppp1ppp/8/8/4p3/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 3";

TEST_F(LimitedSearchTest, TheLowestLevelStillMatesAndTakesAFreeQueen) {
    EXPECT_EQ(choices(MATE_IN_ONE, STRENGTH_ELO_MIN, 50), std::set<std::string>{"a1a8"});
    EXPECT_EQ(choices(FREE_QUEEN, STRENGTH_ELO_MIN, 50), std::set<std::string>{"d2d5"});
}

TEST_F(LimitedSearchTest, AboveABeginnerNoPieceIsLeftEnPrise) {
    const std::set<std::string> safe = {"f3d4", "f3e5", "f3g1"};
    // Higher levels allow no more loss (StrengthTable) and draw less widely.
    for (int elo : {BEGINNER_ELO, 1100, 1400}) {
        for (const std::string& move : choices(KNIGHT_ATTACKED, elo, 40)) EXPECT_TRUE(safe.count(move)) << elo << " " << move;
    }
}

// After 1. e4 e5 2. Nf3 Nc6 neither the king's walk, nor the rook's step
// that gives up castling (the evaluation's best at depths 1 and 2), nor the
// knight's way back is drawn.
TEST_F(LimitedSearchTest, NoKingWalkNorMoveBackAmongCloseMoves) {
    constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    for (int elo : {1000, 1400}) {
        std::set<std::string> moves;
        for (int seed = 1; seed <= 40; ++seed) {
            auto board = boardFromFen(START);
            playMoves(board->position, "e2e4 e7e5 g1f3 b8c6");
            StrengthRandom::seed(seed);
            SearchLimits limits;
            limits.strength = elo;
            board->searcher.searchWith(false, limits, board->position);
            moves.insert(board->searcher.bestMove().toText());
        }
        EXPECT_FALSE(moves.count("e1e2")) << elo;
        EXPECT_FALSE(moves.count("f3g1")) << elo;
        EXPECT_FALSE(moves.count("h1g1")) << elo;
        EXPECT_GT(moves.size(), 1u) << elo;
    }
}

// The draws differ from seed to seed, but a seed repeats its choice.
TEST_F(LimitedSearchTest, ASeedRepeatsItsChoice) {
    constexpr const char* OPENING = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    EXPECT_GT(choices(OPENING, 1000, 40).size(), 1u);
    EXPECT_EQ(choices(OPENING, 1000, 1), choices(OPENING, 1000, 1));
}

// On the test clock, each reading one millisecond on: the move takes its
// think time, and never more than the clock's ceiling.
TEST_F(LimitedSearchTest, AMoveTakesItsThinkTime) {
    constexpr const char* OPENING = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    for (const SearchLimits& limits : {onClock(10000, 100), onClock(60000, 0, 20), onClock(400, 0), SearchLimits{}}) {
        for (int elo : {STRENGTH_ELO_MIN, 1400, STRENGTH_ELO_MAX}) {
            auto board = boardFromFen(OPENING);
            SearchLimits limited = limits;
            limited.strength = elo;
            const int64_t think = strengthThinkTime(limited, strengthLevel(elo));
            ticks = 0;
            board->searcher.searchWith(false, limited, board->position);
            EXPECT_GE(ticks, think) << limits.timeLeft << " " << elo;
            if (limits.clock) {
                EXPECT_LE(ticks, timeCeiling(limits.timeLeft, limits.charge, limits.reserve) + 50);
            }
            EXPECT_FALSE(board->searcher.bestMove().isNone());
        }
    }
}

// With no legal move there is nothing to play and nothing to wait for.
TEST_F(LimitedSearchTest, NoMoveWithoutALegalMove) {
    auto board = boardFromFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    SearchLimits limits = onClock(10000, 100);
    limits.strength = 1000;
    board->searcher.searchWith(false, limits, board->position);
    EXPECT_TRUE(board->searcher.bestMove().isNone());
    EXPECT_LT(ticks, MIN_THINK_MS);
}

}  // namespace
