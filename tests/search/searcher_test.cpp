// Move picking, principal-variation bookkeeping and the repetition count.
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

// Replaces the root move list with moves whose `from` tells them apart.
void setRootMoves(Board& board, const std::vector<Move>& moves) {
    Position& p = board.position;
    p.searchPly = 0;
    for (size_t i = 0; i < moves.size(); ++i) p.moveStack[i] = moves[i];
    p.firstMove[1] = static_cast<int>(moves.size());
    board.searcher.position = &p;
}

Move scored(int from, int score) { return Move{from, from + 8, 0, 0, score}; }

std::vector<int> fromsOfRootMoves(const Board& board) {
    std::vector<int> froms;
    for (int i = 0; i < board.position.firstMove[1]; ++i) froms.push_back(board.position.moveStack[i].from);
    return froms;
}

TEST(Searcher, StartsWithoutResultAndUntimed) {
    auto board = startBoard();
    EXPECT_TRUE(board->searcher.bestMove().isNone());
    for (bool timed : board->searcher.depthTimed) EXPECT_FALSE(timed);
    EXPECT_EQ(&board->position.history, &board->searcher.history);
}

struct PickCase {
    const char* name;
    std::vector<int> scores;
    int start;
    std::vector<int> fromsAfter;  // the move with `from` k was generated at index k
};

TEST(Searcher, PickMoveBringsFirstBestToStart) {
    const PickCase cases[] = {
        {"first of equal best wins", {5, 9, 9, 3}, 0, {1, 0, 2, 3}},
        {"only candidates from start on", {50, 1, 7, 7}, 1, {0, 2, 1, 3}},
        {"single move unchanged", {4}, 0, {0}},
        {"nothing above -1 keeps start", {-1, -5, -2}, 0, {0, 1, 2}},
        {"zero beats -1", {-1, 0, 0}, 0, {1, 0, 2}},
        {"two moves, the second better", {3, 4}, 0, {1, 0}},
        {"two moves, a tie keeps the first", {4, 4}, 0, {0, 1}},
        {"two moves, neither above -1", {-3, -1}, 0, {0, 1}},
        {"last two of a longer list", {9, -1, 0}, 1, {0, 2, 1}},
    };
    for (const PickCase& c : cases) {
        auto board = startBoard();
        std::vector<Move> moves;
        for (size_t i = 0; i < c.scores.size(); ++i) moves.push_back(scored(static_cast<int>(i), c.scores[i]));
        setRootMoves(*board, moves);
        board->searcher.pickMove(c.start, static_cast<int>(c.scores.size()));
        EXPECT_EQ(fromsOfRootMoves(*board), c.fromsAfter) << c.name;
    }
}

// A loop of pickNext must pick exactly what a loop of pickMove picks: equal
// scores, ones the swaps move behind their peers, and scores of -1 or less.
TEST(Searcher, PickNextPicksAsRepeatedPickMove) {
    const std::vector<std::vector<int>> cases = {
        {3, 7, 7, 1, 7, 3, 0, 3},  // ties at the top and lower down
        {5, 5, 9, 5, 5},           // a displaced tie lands behind its peers
        {0, 0, 0, 0},              // all equal
        {-1, 4, -3, 4, -1, 2},     // scores that never beat -1
        {2, -2, 2, -5, 1, 2},
        // Scores far apart and on both sides of 2^23, up to the largest a
        // move can have and beyond, among negative ones of every size.
        {1 << 23, (1 << 23) - 1, HISTORY_LIMIT + 1000000, 1, LARGEST_SCANNED_SCORE, INT32_MIN, (1 << 23) + 1,
         LARGEST_SCANNED_SCORE, -1, 0, HISTORY_LIMIT + 1000000, -(1 << 23)},
        {INT32_MIN, -1, -(1 << 24), -7},
    };
    for (const std::vector<int>& scores : cases) {
        const int n = static_cast<int>(scores.size());
        std::vector<Move> moves;
        for (int i = 0; i < n; ++i) moves.push_back(scored(i, scores[i]));
        auto expected = startBoard();
        setRootMoves(*expected, moves);
        for (int i = 0; i < n; ++i) expected->searcher.pickMove(i, n);
        auto board = startBoard();
        setRootMoves(*board, moves);
        Searcher::PickRun run;
        for (int i = 0; i < n; ++i) board->searcher.pickNext(i, n, run);
        EXPECT_EQ(fromsOfRootMoves(*board), fromsOfRootMoves(*expected)) << ::testing::PrintToString(scores);
    }
}

// Both pickers against the plain selection step (the first strict maximum
// above -1 swapped to the front) on random lists crowded with ties or with
// scores far apart, and with scores of -1 or less, from one move up to a full
// middlegame list. Between picks the slots past the list hold the scores a
// child's list leaves there.
TEST(Searcher, PickersMatchPlainSelectionOnRandomLists) {
    std::mt19937 random(12345);
    auto picked = startBoard();
    auto run = startBoard();
    for (int trial = 0; trial < 3000; ++trial) {
        const int n = 1 + static_cast<int>(random() % 48);
        // Few values (many ties) in two trials of three, many in the third.
        const int spread = trial % 3 == 2 ? 1000 : 1 + static_cast<int>(random() % 6);
        std::vector<Move> moves;
        for (int i = 0; i < n; ++i) moves.push_back(scored(i, static_cast<int>(random() % spread) - 2));
        std::vector<Move> plain = moves;
        for (int s = 0; s < n; ++s) {
            int chosen = s;
            int best = -1;
            for (int i = s; i < n; ++i) {
                if (plain[i].score > best) {
                    best = plain[i].score;
                    chosen = i;
                }
            }
            std::swap(plain[s], plain[chosen]);
        }
        std::vector<int> expected;
        for (const Move& m : plain) expected.push_back(m.from);
        setRootMoves(*picked, moves);
        for (int i = 0; i < n; ++i) picked->searcher.pickMove(i, n);
        EXPECT_EQ(fromsOfRootMoves(*picked), expected) << "pickMove, trial " << trial;
        setRootMoves(*run, moves);
        Searcher::PickRun state;
        for (int i = 0; i < n; ++i) {
            run->searcher.pickNext(i, n, state);
            Move* past = run->position.moveStack.data() + n;
            for (int k = 0; k < 4; ++k) past[k] = scored(64, static_cast<int>(random() % 2000) - 2);
        }
        EXPECT_EQ(fromsOfRootMoves(*run), expected) << "pickNext, trial " << trial;
    }
}

// At every node in check of small trees, with history entries that make
// many ties or none, a move said to be refused without a trace must be
// refused and leave the lists as they were, and the moves that matter must
// come in the order in which the picks of the whole list reach them,
// whenever the shortcut is taken.
void compareInCheckOrder(Board& board, int depth, int& taken, int& declined) {
    Position& p = board.position;
    Searcher& s = board.searcher;
    p.generateMoves();
    const int ply = p.searchPly;
    const int begin = p.firstMove[ply];
    const int end = p.firstMove[ply + 1];
    if (p.inCheck(p.sideToMove)) {
        const KingGuard guard = p.kingGuard();
        for (int i = begin; i < end; ++i) {
            if (!p.refusesWithoutTrace(p.moveStack[i], guard)) continue;
            const PieceLists before = p.pieceLists;
            ASSERT_FALSE(p.makeMove(p.moveStack[i])) << p.moveStack[i].toText();
            ASSERT_EQ(std::memcmp(p.pieceLists.squares, before.squares, sizeof before.squares), 0)
                << p.moveStack[i].toText();
        }
        Searcher::MatterList list;
        const int count = s.movesThatMatterInCheck(guard, list);
        if (count < 0) {
            ++declined;
        } else {
            ++taken;
            std::vector<std::string> expected;
            Searcher::PickRun run;
            for (int i = begin; i < end; ++i) {
                s.pickNext(i, end, run);
                const Move& m = p.moveStack[i];
                if (!p.refusesWithoutTrace(m, guard)) expected.push_back(m.toText() + " " + std::to_string(m.score));
            }
            std::vector<std::string> got;
            for (int k = 0; k < count; ++k) got.push_back(list.moves[k].toText() + " " + std::to_string(list.moves[k].score));
            ASSERT_EQ(got, expected) << "ply " << ply;
            p.generateMoves();
        }
    }
    if (depth == 0) return;
    for (int i = begin; i < end; ++i) {
        if (!p.makeMove(p.moveStack[i])) continue;
        compareInCheckOrder(board, depth - 1, taken, declined);
        p.takeBack();
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(Searcher, MovesThatMatterInCheckComeInTheOrderOfThePicks) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    };
    int taken = 0;
    int declined = 0;
    for (const char* fen : fens) {
        for (int pattern = 0; pattern < 3; ++pattern) {
            auto board = boardFromFen(fen);
            board->searcher.position = &board->position;
            // No history (ties everywhere), a few values, or all distinct.
            for (int from = 0; from < 64; ++from) {
                for (int to = 0; to < 64; ++to) {
                    const int distinct = (from * 64 + to) * 37 % 1009;
                    board->searcher.history[from][to] = pattern == 0 ? 0 : pattern == 1 ? distinct % 3 : distinct;
                }
            }
            compareInCheckOrder(*board, 3, taken, declined);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    EXPECT_GT(taken, 1000);
    EXPECT_GT(declined, 100);
}

TEST(Searcher, MarkPVMoveRewardsFirstFromToMatchOnly) {
    auto board = startBoard();
    Searcher& s = board->searcher;
    // Four promotions b7-b8 and a capture promotion b7xa8, like the generator lists them.
    setRootMoves(*board, {{9, 0, 1, 49, 100300}, {9, 1, 1, 48, 100300}, {9, 1, 2, 48, 100300},
                          {9, 1, 4, 48, 100900}, {12, 4, 0, 0, 0}});
    s.pv[0][0] = Move{9, 1, 3, 48, 0};  // a rook promotion: the piece is not compared
    s.pvLength[0] = 0;                  // and the row's length is not consulted
    s.followPV = true;
    s.markPVMove();
    EXPECT_TRUE(s.followPV);
    const Move* m = board->position.moveStack.data();
    EXPECT_EQ(m[0].score, 100300);
    EXPECT_EQ(m[1].score, 1100300);
    EXPECT_EQ(m[2].score, 100300);
    EXPECT_EQ(m[3].score, 100900);

    // The candidate comes from row 0 at the current ply.
    board->position.searchPly = 2;
    board->position.firstMove[2] = 0;
    board->position.firstMove[3] = 5;
    s.pv[0][2] = Move{12, 4, 0, 0, 0};
    s.markPVMove();
    EXPECT_TRUE(s.followPV);
    EXPECT_EQ(m[4].score, 1000000);
}

TEST(Searcher, MarkPVMoveWithoutCandidateOrMatchClearsFollowPV) {
    auto board = startBoard();
    Searcher& s = board->searcher;
    setRootMoves(*board, {scored(0, 7), scored(1, 3)});
    s.followPV = true;
    s.markPVMove();  // pv[0][0] is empty
    EXPECT_FALSE(s.followPV);
    s.pv[0][0] = Move{0, 9, 0, 0, 0};  // same from, other to
    s.followPV = true;
    s.markPVMove();
    EXPECT_FALSE(s.followPV);
    EXPECT_EQ(board->position.moveStack[0].score, 7);
    EXPECT_EQ(board->position.moveStack[1].score, 3);
}

// Any addition that would pass 2^30 stops there; so do additions to a full
// entry, even of the largest depth (no signed overflow on the way).
TEST(Searcher, HistoryCreditStopsAtTheLimit) {
    struct Case {
        int before;
        int depth;
        int after;
    } cases[] = {
        {0, 5, 5},
        {HISTORY_LIMIT - 10, 9, HISTORY_LIMIT - 1},
        {HISTORY_LIMIT - 10, 10, HISTORY_LIMIT},
        {HISTORY_LIMIT - 10, 11, HISTORY_LIMIT},
        {HISTORY_LIMIT, 1, HISTORY_LIMIT},
        {HISTORY_LIMIT, 2147483647, HISTORY_LIMIT},
        {7, 2147483647, HISTORY_LIMIT},
    };
    auto board = startBoard();
    const Move move{52, 36, 0, BIT_PAWN_MOVE | BIT_PAWN_DOUBLE, 0};
    for (const Case& c : cases) {
        board->searcher.history[52][36] = c.before;
        board->searcher.creditHistory(move, c.depth);
        EXPECT_EQ(board->searcher.history[52][36], c.after) << c.before << " + " << c.depth;
    }
}

TEST(Searcher, UpdatePVPrefixesChildLine) {
    auto board = startBoard();
    Searcher& s = board->searcher;
    s.position = &board->position;
    board->position.searchPly = 2;
    s.pv[2][2] = scored(40, 0);  // stale entries of row 2 that must be overwritten
    s.pv[2][5] = scored(41, 0);
    s.pv[3][3] = scored(50, 0);
    s.pv[3][4] = scored(51, 0);
    s.pvLength[3] = 5;
    s.updatePV(scored(30, 0));
    EXPECT_EQ(s.pvLength[2], 5);
    EXPECT_EQ(s.pv[2][2].from, 30);
    EXPECT_EQ(s.pv[2][3].from, 50);
    EXPECT_EQ(s.pv[2][4].from, 51);
    EXPECT_EQ(s.pv[2][5].from, 41);  // beyond the length: untouched

    // A child without a line of its own contributes nothing but the move.
    s.pvLength[3] = 3;
    s.updatePV(scored(31, 0));
    EXPECT_EQ(s.pvLength[2], 3);
    EXPECT_EQ(s.pv[2][2].from, 31);
}

struct RepetitionCase {
    const char* fen;  // nullptr: the start position
    const char* moves;
    int fiftyCount;  // -1: as the moves leave it
    int expected;
};

TEST(Searcher, RepetitionsCountEarlierPlacements) {
    const char* knights = "g1f3 g8f6 f3g5 f6g8 g5f3 g8f6 f3g1 f6g8";
    const char* rookAndKing = "1k6/8/1K6/8/8/8/8/7R w - - 0 1";
    const RepetitionCase cases[] = {
        {nullptr, "g1f3 g8f6 f3g1 f6g8", -1, 1},  // fiftyCount 4
        {nullptr, "g1f3 g8f6 f3g1 f6g8", 3, 0},   // too few reversible plies
        {nullptr, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", -1, 2},
        {nullptr, "g1f3 g8f6 f3g1", -1, 0},
        {nullptr, "e2e4 e7e5 g1f3 g8f6 f3g1 f6g8", -1, 1},  // the pawn moves lie outside the window
        // fiftyCount + 1 entries are read: 8 reach back to the start position, 7 do not.
        {nullptr, knights, 7, 1},
        {nullptr, knights, 6, 0},
        // Squares only: the same placement with the other side to move counts.
        {rookAndKing, "h1h2 b8a8 h2h3 a8b8 h3h1", -1, 1},
        // So the white king's triangle meets the start placement three times
        // (the game-end check, counting the same side only, finds none).
        {"7k/8/8/8/8/8/8/K2R4 w - - 0 1", "a1b1 h8g8 b1a1 g8h8 a1b1 h8g8 b1a1 g8h8 a1b1 h8g8 b1b2 g8h8 b2a1", -1, 3},
    };
    for (const RepetitionCase& c : cases) {
        auto board = c.fen ? boardFromFen(c.fen) : startBoard();
        playMoves(board->position, c.moves);
        if (c.fiftyCount >= 0) board->position.fiftyCount = c.fiftyCount;
        board->searcher.position = &board->position;
        EXPECT_EQ(board->searcher.repetitions(), c.expected) << c.moves << " fifty " << c.fiftyCount;
    }
}

}  // namespace
