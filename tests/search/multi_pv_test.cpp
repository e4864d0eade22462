// Several lines per iteration (MultiPV) and root moves left out, against the
// search of one line: line 1 is that search, line K the best of the moves
// the lines before it leave, and the filter keeps the book and the search
// to the moves it leaves.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/main.h"
#include "search/clock.h"
#include "support/test_support.h"

namespace {

constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* MIDDLEGAME = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";
constexpr const char* ROOK_ENDING = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
// Rd1 mates in 2; nothing else does.
constexpr const char* MATE_IN_TWO = "2k5/8/1K6/8/8/8/8/R7 w - - 0 1";
// Kc7 mates in 2, Ra1 in 3.
constexpr const char* MATES_IN_TWO_AND_THREE = "k7/8/2K5/8/8/8/8/1R6 w - - 0 1";
// Rg8 and Rh8 mate at once; two more moves mate in 2.
constexpr const char* TWO_MATES_IN_ONE = "k7/8/1K6/8/8/8/8/6RR w - - 0 1";
constexpr const char* ONE_LEGAL_MOVE = "k7/8/1K6/8/8/8/8/7R b - - 0 1";

struct Line {
    int depth, score, number;
    std::vector<std::string> pv;
};

std::vector<Line> printed;
void record(const Thinking& t) {
    Line line{t.depth, t.score, t.multiPV, {}};
    for (int i = 0; i < t.length && !t.line[i].isNone(); ++i) line.pv.push_back(t.line[i].toText());
    printed.push_back(line);
}

void exclude(Board& board, const std::vector<std::string>& moves) {
    for (const std::string& text : moves) {
        const int index = Main::findLegalRootMove(board.position, text);
        ASSERT_GE(index, 0) << text;
        board.searcher.rootFilter.exclude(board.position.moveStack[index]);
    }
}

// Every thinking line of a fixed-depth search of `lines` lines to `depth`.
std::vector<Line> search(const char* fen, int lines, int depth, const std::vector<std::string>& excluded = {}) {
    auto board = boardFromFen(fen);
    board->searcher.multiPV = lines;
    exclude(*board, excluded);
    board->searcher.thinkingPrinter = record;
    printed.clear();
    board->searcher.searchFixedDepth(true, depth, board->position);
    return printed;
}

int legalMoves(const char* fen) {
    auto board = boardFromFen(fen);
    int legal = 0;
    for (int i = 0; i < board->position.rootMoveCount(); ++i) legal += board->position.isLegal(board->position.moveStack[i]);
    return legal;
}

class LinesTest : public testing::Test {
protected:
    void SetUp() override { Clock::setSource([] { return int64_t{0}; }); }
    void TearDown() override { Clock::setSource(nullptr); }
};

// Line 1 is the search of one line at every depth, PV and all. Line 2 has
// the score of a search that leaves out line 1's move, always (the score of
// a full window does not depend on the order of the moves), and its PV too
// while line 1 has started with the same move at every depth so far: the
// history and PV that line 2 goes on from are then those of that search.
TEST_F(LinesTest, EachLineIsTheBestOfTheMovesTheLinesBeforeItLeave) {
    struct Case {
        const char* fen;
        int depth;
    };
    const Case cases[] = {{KIWIPETE, 3}, {MIDDLEGAME, 3}, {ROOK_ENDING, 5}, {MATES_IN_TWO_AND_THREE, 4},
                          {ONE_LEGAL_MOVE, 3}};
    for (const Case& c : cases) {
        const std::vector<Line> one = search(c.fen, 1, c.depth);
        ASSERT_EQ(one.size(), static_cast<size_t>(c.depth));
        for (int lines : {2, 3}) {
            SCOPED_TRACE(std::string(c.fen) + ", " + std::to_string(lines) + " lines");
            const std::vector<Line> many = search(c.fen, lines, c.depth);
            const int perDepth = std::min(lines, legalMoves(c.fen));
            ASSERT_EQ(many.size(), static_cast<size_t>(perDepth * c.depth));
            bool sameFirstMove = true;
            for (int d = 1; d <= c.depth; ++d) {
                const Line* at = &many[(d - 1) * perDepth];
                EXPECT_EQ(at[0].score, one[d - 1].score) << "depth " << d;
                EXPECT_EQ(at[0].pv, one[d - 1].pv) << "depth " << d;
                sameFirstMove = sameFirstMove && at[0].pv.at(0) == many[0].pv.at(0);
                for (int k = 0; k < perDepth; ++k) {
                    EXPECT_EQ(at[k].depth, d);
                    EXPECT_EQ(at[k].number, k + 1);
                    if (k == 0) continue;
                    EXPECT_LE(at[k].score, at[k - 1].score) << "depth " << d << " line " << k + 1;
                    for (int j = 0; j < k; ++j) EXPECT_NE(at[k].pv.at(0), at[j].pv.at(0)) << "depth " << d;
                }
                if (perDepth < 2) continue;
                const Line second = search(c.fen, 1, d, {at[0].pv[0]}).back();
                EXPECT_EQ(at[1].score, second.score) << "depth " << d;
                if (sameFirstMove) {
                    EXPECT_EQ(at[1].pv, second.pv) << "depth " << d;
                }
            }
        }
    }
}

// The tables after the search are those of the search of one line: its move
// is the result, and the next search of one line starts where it would.
TEST_F(LinesTest, ASearchOfSeveralLinesEndsWithLineOnesTables) {
    auto one = boardFromFen(KIWIPETE);
    one->searcher.searchFixedDepth(false, 3, one->position);
    auto three = boardFromFen(KIWIPETE);
    three->searcher.multiPV = 3;
    three->searcher.searchFixedDepth(false, 3, three->position);
    EXPECT_EQ(three->searcher.bestMove().toText(), one->searcher.bestMove().toText());
    EXPECT_EQ(three->searcher.completedMove.toText(), one->searcher.completedMove.toText());
    EXPECT_EQ(three->searcher.pvLength[0], one->searcher.pvLength[0]);
    for (int j = 0; j < MAX_PLY; ++j) {
        const Move &a = one->searcher.pv[0][j], &b = three->searcher.pv[0][j];
        EXPECT_TRUE(a.from == b.from && a.to == b.to && a.promote == b.promote) << j;
    }
    EXPECT_TRUE(std::equal(&one->searcher.history[0][0], &one->searcher.history[0][0] + 64 * 64,
                           &three->searcher.history[0][0]));
    const PieceLists& lists = one->position.pieceLists;
    EXPECT_EQ(std::memcmp(lists.squares, three->position.pieceLists.squares, sizeof lists.squares), 0);
    EXPECT_GT(three->searcher.nodes, one->searcher.nodes);
    EXPECT_TRUE(three->position.isConsistent());
    EXPECT_TRUE(three->searcher.rootFilter.empty());  // the lines' moves are taken out again
}

// Leaving out the mating move shows the next best, a mate or not; the root
// searches only what is left, one line of it or several.
TEST_F(LinesTest, LeftOutMovesAreNotSearched) {
    struct Case {
        const char* fen;
        std::vector<std::string> excluded;
        int linesAsked, depth;
        std::vector<std::string> firstMoves;  // of the last iteration's lines
        std::vector<int> scores;
    };
    const Case cases[] = {
        {MATE_IN_TWO, {}, 1, 4, {"a1d1"}, {9997}},
        {MATE_IN_TWO, {"a1d1"}, 1, 4, {"b6c6"}, {671}},
        {MATES_IN_TWO_AND_THREE, {"c6c7"}, 1, 4, {"b1a1"}, {9995}},
        {TWO_MATES_IN_ONE, {"h1h8"}, 1, 2, {"g1g8"}, {9999}},
        {TWO_MATES_IN_ONE, {"g1g8", "h1h8"}, 2, 3, {"g1a1", "g1g2"}, {9997, 9997}},
        // Everything but two moves left out: two lines of the four asked for.
        {ROOK_ENDING, {"a5a4", "a5a6", "b4a4", "b4b2", "b4b3", "b4c4", "b4d4", "b4e4", "b4f4", "e2e3", "g2g3", "g2g4"},
         4, 3, {"b4b1", "e2e4"}, {-20, -30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " less " + std::to_string(c.excluded.size()) + " moves");
        const int lines = static_cast<int>(c.firstMoves.size());
        const std::vector<Line> out = search(c.fen, c.linesAsked, c.depth, c.excluded);
        ASSERT_EQ(out.size(), static_cast<size_t>(lines * c.depth));
        for (const Line& line : out) {
            for (const std::string& left : c.excluded) EXPECT_NE(line.pv.at(0), left);
        }
        for (int k = 0; k < lines; ++k) {
            EXPECT_EQ(out[out.size() - lines + k].pv.at(0), c.firstMoves[k]);
            EXPECT_EQ(out[out.size() - lines + k].score, c.scores[k]);
            EXPECT_EQ(out[out.size() - lines + k].number, c.linesAsked == 1 ? 0 : k + 1);
        }
    }
}

// With every legal move left out there is nothing to search: no thinking,
// no move, not even from the book, in both drivers. With no legal move at
// all, the one line of the mate or stalemate is printed as ever.
TEST_F(LinesTest, NothingLeftToSearch) {
    const bool bookWas = Main::bookEnabled;
    for (const char* fen : {ONE_LEGAL_MOVE, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"}) {
        for (bool timed : {false, true}) {
            auto board = boardFromFen(fen);
            Main::bookEnabled = true;
            board->searcher.multiPV = 3;
            for (int i = 0; i < board->position.rootMoveCount(); ++i)
                board->searcher.rootFilter.exclude(board->position.moveStack[i]);
            board->searcher.thinkingPrinter = record;
            printed.clear();
            if (timed) board->searcher.searchTimed(true, 0, 0, 0, 60000, board->position);
            else board->searcher.searchFixedDepth(true, 3, board->position);
            EXPECT_TRUE(printed.empty()) << fen;
            EXPECT_TRUE(board->searcher.bestMove().isNone()) << fen;
            EXPECT_TRUE(board->searcher.completedMove.isNone()) << fen;
        }
    }
    const std::vector<Line> mated = search("3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", 3, 2);
    ASSERT_EQ(mated.size(), 2u);
    EXPECT_EQ(mated[1].score, -10000);
    EXPECT_EQ(mated[1].number, 1);
    EXPECT_TRUE(mated[1].pv.empty());
    Main::bookEnabled = bookWas;
}

// The book answers only a search of every root move.
TEST_F(LinesTest, TheBookAnswersOnlyWhenNoMoveIsLeftOut) {
    const bool bookWas = Main::bookEnabled;
    Main::bookEnabled = true;
    auto board = startBoard();
    board->searcher.multiPV = 2;
    board->searcher.searchFixedDepth(false, 2, board->position);
    EXPECT_EQ(board->searcher.nodes, 0) << "a book move";
    exclude(*board, {"g1f3"});
    board->searcher.searchFixedDepth(false, 2, board->position);
    EXPECT_GT(board->searcher.nodes, 0);
    EXPECT_NE(board->searcher.bestMove().toText(), "g1f3");
    Main::bookEnabled = bookWas;
}

// The deepening ends on a mate only when every line has a mate score: until
// then a later line may still change.
TEST_F(LinesTest, TheMateStopWaitsForEveryLine) {
    const std::pair<int, size_t> cases[] = {{1, 2}, {2, 2}, {3, 2}, {4, 3}};
    for (const auto& [lines, iterations] : cases) {
        for (bool timed : {false, true}) {
            auto board = boardFromFen(TWO_MATES_IN_ONE);
            board->searcher.multiPV = lines;
            board->searcher.thinkingPrinter = record;
            printed.clear();
            if (timed) board->searcher.searchTimed(true, 0, 0, 0, 60000, board->position);
            else board->searcher.searchFixedDepth(true, 6, board->position, 1, true);
            ASSERT_FALSE(printed.empty());
            EXPECT_EQ(printed.back().depth, static_cast<int>(iterations)) << lines << " lines";
            EXPECT_EQ(board->searcher.bestMove().toText(), "g1g8");
        }
    }
}

}  // namespace
