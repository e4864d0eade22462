/*
 * Checks which moves the opening book offers and how a random fraction picks one of them. The
 * fixture puts a constant in place of the random source and counts the calls to it, so a test sets
 * the fraction, probes, and knows the one move that must come out. Collecting the candidates is
 * tested apart from the draw, as counts in order with their total, and captured output shows when
 * a bad line is reported. The last test does without the fixture and looks at the random source
 * itself.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "book/book_candidates.h"
#include "book/opening_book.h"
#include "book/random_source.h"
#include "protocol/main.h"
#include "support/test_support.h"

namespace {

using Counts = std::vector<std::pair<std::string, int>>;

// SetUp resets both values before each fixture test, so a test that needs another fraction sets it
// in its own body.
double fixedFraction = 0.0;
int draws = 0;

double countedFixedFraction() {
    ++draws;
    return fixedFraction;
}

// Installs a fixed fraction for the book's draw, counts the draws, and
// restores the generator and the book switch afterwards.
class OpeningBookTest : public testing::Test {
protected:
    void SetUp() override {
        fixedFraction = 0.0;
        draws = 0;
        RandomSource::setSource(countedFixedFraction);
        Main::bookEnabled = true;
    }
    // This runs after a failed assertion too, so neither the constant source nor a switched-off
    // book reaches the next test.
    void TearDown() override {
        RandomSource::setSource(nullptr);
        Main::bookEnabled = true;
    }
};

// A candidate holds an index into the position's move stack, so the texts are read here, before
// the position changes. Comparing two Counts checks the order of the candidates as well as their
// numbers.
Counts candidateCounts(Position& position, int* total = nullptr) {
    const BookCandidates candidates = collectBookCandidates(position);
    Counts counts;
    for (int i = 0; i < candidates.size; ++i) {
        const BookCandidate& c = candidates.entries[i];
        counts.emplace_back(position.moveStack[c.moveIndex].toText(), c.count);
    }
    if (total != nullptr) *total = candidates.total;
    return counts;
}

std::string probeText(Position& position) {
    const Move move = OpeningBook::probe(position);
    return move.isNone() ? "none" : move.toText();
}

TEST_F(OpeningBookTest, StartPositionOffersEveryFirstMoveWeightedByItsLines) {
    auto board = startBoard();
    testing::internal::CaptureStdout();
    int total = 0;
    const Counts counts = candidateCounts(board->position, &total);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The malformed line still counts for a2a3 and prints nothing here, because its first move is
    // readable.
    const Counts expected{{"g1f3", 84}, {"c2c4", 53}, {"d2d4", 186}, {"e2e4", 61}, {"g2g3", 1}, {"a2a3", 1}};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(total, 386);
}

// r = floor(u * 386) walks the counts in table order: 0-83 g1f3, 84-136 c2c4,
// 137-322 d2d4, 323-383 e2e4, 384 g2g3, 385 a2a3.
TEST_F(OpeningBookTest, DrawnValueSelectsTheCandidateWhoseRangeHoldsIt) {
    // The halves keep rounding away from the borders: 83.5 / 386 times 386 is about 83.5, so r is
    // 83 whichever way the last bit falls. The last case is the largest double below 1; its
    // product stays just under 386, so r is 385 and not one past the last line.
    const std::vector<std::pair<double, std::string>> cases{
        {0.0, "g1f3"},
        {83.5 / 386, "g1f3"},
        {84.5 / 386, "c2c4"},
        {136.5 / 386, "c2c4"},
        {137.5 / 386, "d2d4"},
        {322.5 / 386, "d2d4"},
        {323.5 / 386, "e2e4"},
        {383.5 / 386, "e2e4"},
        {384.5 / 386, "g2g3"},
        {385.5 / 386, "a2a3"},
        {std::nextafter(1.0, 0.0), "a2a3"},
    };
    auto board = startBoard();
    for (const auto& [fraction, move] : cases) {
        fixedFraction = fraction;
        EXPECT_EQ(probeText(board->position), move) << "fraction " << fraction;
    }
    EXPECT_EQ(draws, static_cast<int>(cases.size())) << "one draw per probe";
}

TEST_F(OpeningBookTest, RepliesToE4FollowTheTableOrder) {
    auto board = startBoard();
    playMoves(board->position, "e2e4");
    int total = 0;
    // The counts add up to 61, the weight of e2e4 in the start position: each line that begins
    // with e2e4 goes on with one of these replies.
    const Counts expected{{"g8f6", 1}, {"c7c6", 6}, {"c7c5", 27}, {"d7d6", 2},
                          {"d7d5", 1}, {"e7e6", 6}, {"e7e5", 17}, {"g7g6", 1}};
    EXPECT_EQ(candidateCounts(board->position, &total), expected);
    EXPECT_EQ(total, 61);

    fixedFraction = 33.5 / 61;  // r = 33, the last value of c7c5 (1 + 6 + 27 = 34)
    EXPECT_EQ(probeText(board->position), "c7c5");
    fixedFraction = 34.5 / 61;  // r = 34, the first value of d7d6
    EXPECT_EQ(probeText(board->position), "d7d6");
}

// After a2a3 the next move to read is the broken "a6a", which is where the report comes from. The
// second probe shows that the line is reported again rather than once per run.
TEST_F(OpeningBookTest, MalformedLineIsReportedOnEveryProbeAndProposesNothing) {
    auto board = startBoard();
    playMoves(board->position, "a2a3");
    testing::internal::CaptureStdout();
    EXPECT_EQ(probeText(board->position), "none");
    EXPECT_EQ(probeText(board->position), "none");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Book error:*a2a3 a6a*\nBook error:*a2a3 a6a*\n");
    EXPECT_EQ(draws, 0) << "no draw without a candidate";
}

TEST_F(OpeningBookTest, LineThatEndsWithTheGameAddsNothing) {
    for (const char* game : {"g2g3", "e2e4 e7e5 f2f4"}) {
        // A new board for each game keeps the moves of the first out of the second. The capture
        // has to end within the pass as well, since only one can be active at a time.
        auto board = startBoard();
        playMoves(board->position, game);
        testing::internal::CaptureStdout();
        EXPECT_EQ(probeText(board->position), "none") << game;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << game;
    }
    EXPECT_EQ(draws, 0);
}

// Without history the book proposes its first moves to whatever position is
// set up; those that are no root move there are passed over silently.
TEST_F(OpeningBookTest, BookMoveThatIsNoRootMoveIsSkipped) {
    auto board = boardFromFen("rnbqkbnr/pppppppp/8/8/8/7N/PPPPPPPP/RNBQKB1R w KQkq - 0 1");
    testing::internal::CaptureStdout();
    int total = 0;
    const Counts counts = candidateCounts(board->position, &total);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // With the knight on h3 and g1 empty, g1f3 drops out and its 84 lines leave the total: 386 -
    // 84 = 302.
    const Counts expected{{"c2c4", 53}, {"d2d4", 186}, {"e2e4", 61}, {"g2g3", 1}, {"a2a3", 1}};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(total, 302);
}

// The bishop on a5 pins the d-pawn: d2d4 is a root move but not legal, and
// its lines drop out of the total. With the king in check every first move is
// illegal and the book has nothing to offer.
TEST_F(OpeningBookTest, IllegalBookMoveIsSkipped) {
    auto pinned = boardFromFen("rnbqk1nr/pppppppp/8/b7/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    int total = 0;
    const Counts expected{{"g1f3", 84}, {"c2c4", 53}, {"e2e4", 61}, {"g2g3", 1}, {"a2a3", 1}};
    EXPECT_EQ(candidateCounts(pinned->position, &total), expected);
    EXPECT_EQ(total, 200);

    auto mated = boardFromFen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    Main::bookEnabled = true;
    // Here g1f3 and g2g3 are not even root moves, as a pawn stands on f3 and g2 is empty; the
    // other four leave the king in the queen's check from h4. The total still holds 200 from the
    // position above, so the 0 must really be written.
    EXPECT_EQ(candidateCounts(mated->position, &total), Counts{});
    EXPECT_EQ(total, 0);
    EXPECT_EQ(probeText(mated->position), "none");
    EXPECT_EQ(draws, 0);
}

TEST_F(OpeningBookTest, SwitchedOffBookProposesNothingAndDrawsNothing) {
    auto board = startBoard();
    Main::bookEnabled = false;
    // The start position would offer a move and the position after a2a3 would print the error
    // line, so the two probes show that the switch suppresses both effects.
    EXPECT_EQ(probeText(board->position), "none");
    playMoves(board->position, "a2a3");
    testing::internal::CaptureStdout();
    EXPECT_EQ(probeText(board->position), "none");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no error line while the book is off";
    EXPECT_EQ(draws, 0);
}

double quarter() { return 0.25; }

TEST(RandomSourceTest, InstalledSourceIsUsedUntilTheGeneratorIsRestored) {
    // Without the fixture the test must restore the generator itself. The check before that is an
    // EXPECT, which goes on after a failure, so the restoring call is still reached.
    RandomSource::setSource(quarter);
    EXPECT_EQ(RandomSource::nextFraction(), 0.25);
    RandomSource::setSource(nullptr);
    double lowest = 1.0, highest = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const double u = RandomSource::nextFraction();
        ASSERT_GE(u, 0.0);
        // A fraction of 1 would make r equal to the total, one past the last candidate's range.
        ASSERT_LT(u, 1.0);
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
    }
    // For an even spread, the chance that 10000 draws all miss the lowest hundredth is 0.99 to the
    // power 10000, about 2e-44, so this does not fail by bad luck.
    EXPECT_LT(lowest, 0.01);
    EXPECT_GT(highest, 0.99);
}

}  // namespace
