// The alpha-beta and quiescence searches called directly at the root.
#include <cstring>

#include <gtest/gtest.h>

#include "search/clock.h"
#include "support/test_support.h"

namespace {

constexpr const char* MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";    // Rd8#
constexpr const char* CHECKMATED = "3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1";
constexpr const char* STALEMATE = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
constexpr const char* ONLY_MOVE_MATED = "k7/8/1K6/8/8/8/8/7R b - - 0 1";  // Kb8 forced, Rh8#

// Prepares the searcher as a driver does before an iteration.
void prepare(Board& board, int depth) {
    Searcher& s = board.searcher;
    s.position = &board.position;
    s.iterationDepth = depth;
    s.followPV = true;
    s.timeCheckEnabled = false;
    s.stopSearch = false;
    s.nodes = 0;
}

int searchRoot(Board& board, int depth, int alpha = -10000, int beta = 10000) {
    prepare(board, depth);
    return board.searcher.search(depth, alpha, beta);
}

struct RootCase {
    const char* name;
    const char* fen;
    int depth;
    int fiftyCount;  // -1: as set up
    int score;
    const char* best;  // nullptr: no move
};

TEST(AlphaBeta, RootScoresOfDecidedPositions) {
    const RootCase cases[] = {
        {"mate in one", MATE_IN_ONE, 1, -1, 9999, "d1d8"},
        {"checkmated root", CHECKMATED, 1, -1, -10000, nullptr},
        {"stalemated root", STALEMATE, 1, -1, 0, nullptr},
        {"forced move allows mate in one", ONLY_MOVE_MATED, 2, -1, -9998, "a8b8"},
        // The fifty-move test follows the move loop: the mate is still found
        // and recorded, but the node scores 0 ...
        {"fifty moves with a mate at hand", MATE_IN_ONE, 1, 100, 0, "d1d8"},
        // ... and a mate or stalemate takes precedence.
        {"fifty moves when checkmated", CHECKMATED, 1, 100, -10000, nullptr},
        {"fifty moves when stalemated", STALEMATE, 1, 120, 0, nullptr},
        // In check at depth 0 the extension searches the moves instead of quiesce.
        {"checkmated root at depth 0", CHECKMATED, 0, -1, -10000, nullptr},
    };
    for (const RootCase& c : cases) {
        auto board = boardFromFen(c.fen);
        if (c.fiftyCount >= 0) board->position.fiftyCount = c.fiftyCount;
        EXPECT_EQ(searchRoot(*board, c.depth), c.score) << c.name;
        const Move best = board->searcher.bestMove();
        if (c.best == nullptr) EXPECT_TRUE(best.isNone()) << c.name << ": " << best.toText();
        else EXPECT_EQ(best.isNone() ? "none" : best.toText(), c.best) << c.name;
        EXPECT_EQ(board->position.searchPly, 0) << c.name;
        EXPECT_EQ(board->position.gamePly, 0) << c.name;
    }
}

TEST(AlphaBeta, MateLineIsRecorded) {
    auto board = boardFromFen(ONLY_MOVE_MATED);
    searchRoot(*board, 2);
    const Searcher& s = board->searcher;
    ASSERT_EQ(s.pvLength[0], 2);
    EXPECT_EQ(s.pv[0][0].toText(), "a8b8");
    EXPECT_EQ(s.pv[0][1].toText(), "h1h8");
}

// The position after 1. Rh2 Ka8 2. Rh1 (black to move, Kb8 forced) has its only
// move lead back to the set-up placement, so the repetition draws at ply 1
// before the mate that would follow.
TEST(AlphaBeta, RepetitionBelowTheRootScoresZero) {
    auto board = boardFromFen("1k6/8/1K6/8/8/8/8/7R w - - 0 1");
    playMoves(board->position, "h1h2 b8a8 h2h1");
    EXPECT_EQ(searchRoot(*board, 2), 0);
    EXPECT_EQ(board->searcher.bestMove().toText(), "a8b8");
    EXPECT_EQ(board->searcher.nodes, 2);  // the root and the repeated child, nothing below
}

TEST(AlphaBeta, RepeatedRootIsSearched) {
    auto board = boardFromFen("1k6/8/1K6/8/8/8/8/7R w - - 0 1");
    playMoves(board->position, "h1h2 b8a8 h2h1 a8b8 h1h2 b8a8 h2h1");
    board->searcher.position = &board->position;
    ASSERT_GT(board->searcher.repetitions(), 0);
    EXPECT_EQ(searchRoot(*board, 2), 0);
    EXPECT_EQ(board->searcher.bestMove().toText(), "a8b8");
    EXPECT_EQ(board->searcher.nodes, 2);
}

TEST(AlphaBeta, HistoryCreditedWithExtendedDepth) {
    // White is in check: the root's depth 1 becomes 2. Only the root moves the
    // king from a1, so its entries come from the root alone.
    auto board = boardFromFen("r6k/8/8/8/8/8/8/K7 w - - 0 1");
    searchRoot(*board, 1);
    const Move best = board->searcher.bestMove();
    ASSERT_FALSE(best.isNone());
    EXPECT_EQ(best.from, 56);
    EXPECT_EQ(board->searcher.history[best.from][best.to], 2);
}

TEST(AlphaBeta, CutOffMoveIsCreditedAndBetaReturned) {
    auto board = startBoard();
    // Any move beats -5000: the first one tried cuts off at once.
    EXPECT_EQ(searchRoot(*board, 1, -10000, -5000), -5000);
    int credited = 0;
    int total = 0;
    for (const auto& row : board->searcher.history) {
        for (int h : row) {
            credited += h != 0;
            total += h;
        }
    }
    EXPECT_EQ(credited, 1);
    EXPECT_EQ(total, 1);
    EXPECT_TRUE(board->searcher.bestMove().isNone());  // a cut-off records no line
}

TEST(AlphaBeta, StopsDescendingAtThePlyAndHistoryLimits) {
    for (bool atPlyLimit : {true, false}) {
        auto board = startBoard();
        Position& p = board->position;
        const int e = p.evaluate();
        if (atPlyLimit) p.searchPly = 63;
        else p.gamePly = HISTORY_CAPACITY - 1;  // entries beyond the set-up are never read here
        int firstMoveBefore[MAX_PLY];
        std::memcpy(firstMoveBefore, p.firstMove, sizeof firstMoveBefore);
        prepare(*board, 3);
        // The raw evaluation, even outside the window.
        EXPECT_EQ(board->searcher.search(3, e + 10, e + 20), e) << atPlyLimit;
        EXPECT_EQ(board->searcher.quiesce(e - 20, e - 10), e) << atPlyLimit;
        EXPECT_EQ(std::memcmp(p.firstMove, firstMoveBefore, sizeof firstMoveBefore), 0) << "nothing generated";
        EXPECT_EQ(board->searcher.nodes, 2);
    }
}

TEST(Quiesce, StandPatAtBetaGeneratesNothing) {
    auto board = boardFromFen("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");  // exd5 is there to be taken
    prepare(*board, 1);
    const int rootMoves = board->position.firstMove[1];
    EXPECT_EQ(board->searcher.quiesce(-9500, -9000), -9000);
    EXPECT_EQ(board->searcher.nodes, 1);
    EXPECT_EQ(board->position.firstMove[1], rootMoves);
}

TEST(Quiesce, CaptureLineIsRecorded) {
    // exd5 wins the queen, Rxd5 takes the pawn back; then nothing is left to capture.
    auto board = boardFromFen("3rk3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    prepare(*board, 1);
    const int standPat = board->position.evaluate();
    EXPECT_GT(board->searcher.quiesce(-10000, 10000), standPat);
    const Searcher& s = board->searcher;
    ASSERT_EQ(s.pvLength[0], 2);
    EXPECT_EQ(s.pv[0][0].toText(), "e4d5");
    EXPECT_EQ(s.pv[0][1].toText(), "d8d5");
    EXPECT_EQ(s.pvLength[1], 2);
}

TEST(Quiesce, StandsPatEvenWhenCheckmated) {
    auto board = boardFromFen(CHECKMATED);
    prepare(*board, 1);
    EXPECT_EQ(board->searcher.quiesce(-10000, 10000), board->position.evaluate());
}

TEST(Quiesce, ResultStaysInsideTheWindow) {
    auto board = boardFromFen("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
    const int windows[][2] = {{-10000, 10000}, {-50, 50}, {0, 1}, {300, 400}, {-400, -300}};
    for (const auto& w : windows) {
        prepare(*board, 1);
        const int v = board->searcher.quiesce(w[0], w[1]);
        EXPECT_GE(v, w[0]);
        EXPECT_LE(v, w[1]);
        EXPECT_EQ(board->position.searchPly, 0);
        EXPECT_TRUE(board->position.isConsistent());
    }
}

// --- The stop by the clock --------------------------------------------------

const Searcher* watched = nullptr;
int64_t stopAfterNodes = 0;
int clockReads = 0;
int64_t lastNodesAtRead = -1;
bool readInQuietBlock = false;  // a read with bit 10 or 12 of the node count set

// Time 0 until the watched search has counted `stopAfterNodes` nodes, then
// far past any deadline.
int64_t jumpingClock() {
    ++clockReads;
    lastNodesAtRead = watched->nodes;
    if ((watched->nodes & 0x1400) != 0) readInQuietBlock = true;
    return watched->nodes >= stopAfterNodes ? 1000000 : 0;
}

class StopTest : public testing::Test {
protected:
    void SetUp() override {
        clockReads = 0;
        readInQuietBlock = false;
    }
    void TearDown() override { Clock::setSource(nullptr); }

    void armClock(Board& board, int64_t afterNodes) {
        watched = &board.searcher;
        stopAfterNodes = afterNodes;
        Clock::setSource(jumpingClock);
        board.searcher.timeCheckEnabled = true;
        board.searcher.clockStops = true;
        board.searcher.stopTime = 1000;
        board.searcher.predictedTime[board.searcher.iterationDepth] = 50;
    }
};

struct Snapshot {
    int color[64], piece[64];
    int sideToMove, castleRights, epSquare, fiftyCount, searchPly, gamePly;

    explicit Snapshot(const Position& p)
        : sideToMove(p.sideToMove), castleRights(p.castleRights), epSquare(p.epSquare), fiftyCount(p.fiftyCount),
          searchPly(p.searchPly), gamePly(p.gamePly) {
        std::memcpy(color, p.color, sizeof color);
        std::memcpy(piece, p.piece, sizeof piece);
    }
    bool operator==(const Snapshot& o) const {
        return std::memcmp(color, o.color, sizeof color) == 0 && std::memcmp(piece, o.piece, sizeof piece) == 0 &&
               sideToMove == o.sideToMove && castleRights == o.castleRights && epSquare == o.epSquare &&
               fiftyCount == o.fiftyCount && searchPly == o.searchPly && gamePly == o.gamePly;
    }
};

TEST_F(StopTest, UnwindingLeavesThePositionIntact) {
    auto board = boardFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    playMoves(board->position, "e1g1 e8c8");  // some history below the root
    const Snapshot before(board->position);
    prepare(*board, 4);
    armClock(*board, 700);
    board->searcher.search(4, -10000, 10000);
    EXPECT_TRUE(board->searcher.stopSearch);
    // The first read past the stop point cuts; quiesce never reads the clock,
    // so the node count may have run on a little.
    EXPECT_GE(lastNodesAtRead, 700);
    EXPECT_LT(lastNodesAtRead, 1024);
    EXPECT_TRUE(Snapshot(board->position) == before);
    EXPECT_TRUE(board->position.isConsistent());

    // From now on every node answers 6666 at once and counts nothing.
    const int64_t nodes = board->searcher.nodes;
    EXPECT_EQ(board->searcher.search(3, -10000, 10000), 6666);
    EXPECT_EQ(board->searcher.nodes, nodes);
}

TEST_F(StopTest, ClockIsReadOnlyOutsideTheQuietBlocksOfTheNodeCount) {
    auto board = boardFromFen("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10");
    prepare(*board, 4);
    armClock(*board, int64_t{1} << 40);  // never stops
    board->searcher.search(4, -10000, 10000);
    ASSERT_GT(board->searcher.nodes, 8192);
    EXPECT_FALSE(board->searcher.stopSearch);
    EXPECT_FALSE(readInQuietBlock);
    EXPECT_GE(lastNodesAtRead, 2048);  // the block of 2048 to 3071 reads again
}

TEST_F(StopTest, ClockIsNotReadWithoutTimeCheck) {
    auto board = startBoard();
    prepare(*board, 3);
    armClock(*board, 0);  // would stop at once
    board->searcher.timeCheckEnabled = false;
    board->searcher.search(3, -10000, 10000);
    EXPECT_EQ(clockReads, 0);
    EXPECT_FALSE(board->searcher.stopSearch);
}

}  // namespace
