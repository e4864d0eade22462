// Perft divide: the leaf count below each root move, in generation order, as
// the engine counted them before its board representation was reworked. A
// change in any count points at the root move whose subtree went wrong; a
// change in the order means generation order changed.
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "position/perft.h"
#include "support/test_support.h"

namespace {

struct DivideCase {
    const char* fen;
    int depth;
    const char* expected;  // "move count " for each root move
};

const DivideCase divideCases[] = {
    // start
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3,
     "a2a3 380 a2a4 420 b2b3 420 b2b4 421 c2c3 420 c2c4 441 d2d3 539 d2d4 560 e2e3 599 e2e4 600 "
     "f2f3 380 f2f4 401 g2g3 420 g2g4 421 h2h3 380 h2h4 420 b1a3 400 b1c3 440 g1f3 440 g1h3 400 "},
    // castling middlegame
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3,
     "d5e6 2241 d5d6 1991 a2a3 2186 a2a4 2149 b2b3 1964 g2h3 1970 g2g3 1882 g2g4 1843 a1b1 1969 "
     "a1c1 1968 a1d1 1885 h1g1 2013 h1f1 1929 d2c1 1963 d2e3 2136 d2f4 2000 d2g5 2134 d2h6 2019 "
     "e2f1 2060 e2d1 1733 e2d3 2050 e2c4 2082 e2b5 2057 e2a6 1907 e5g4 1878 e5c6 2027 e5d7 2124 "
     "e5g6 1997 e5f7 2080 e5c4 1880 e5d3 1803 c3d1 2040 c3a4 2203 c3b5 2138 c3b1 2038 e1f1 1855 "
     "e1d1 1894 f3f4 2132 f3f5 2396 f3f6 2111 f3e3 2174 f3d3 2005 f3g3 2214 f3h3 2360 f3g4 2169 "
     "f3h5 2267 e1g1 2059 e1c1 1887 "},
    // white in check, promotions for both
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3,
     "c4c5 1409 d2d4 1643 f1f2 1623 b4c5 1352 f3d4 1687 g1h1 1753 "},
    // capture-promotion, knight fork on f2
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3,
     "d7c8n 1607 d7c8b 1668 d7c8r 1296 d7c8q 1459 a2a3 1373 a2a4 1433 b2b3 1368 b2b4 1398 c2c3 1440 "
     "g2g3 1308 g2g4 1337 h2h3 1371 h2h4 1402 h1g1 1311 h1f1 1364 c4d3 1269 c4b3 1275 c4b5 1332 "
     "c4a6 1256 c4d5 1375 c4e6 1438 c4f7 1328 c1d2 1368 c1e3 1587 c1f4 1552 c1g5 1422 c1h6 1312 "
     "e2g1 1431 e2c3 1595 e2d4 1554 e2g3 1523 e2f4 1555 b1a3 1303 b1d2 1174 b1c3 1467 e1f1 1445 "
     "e1d2 978 e1f2 1269 d1d2 1436 d1d3 1685 d1d4 1751 d1d5 1688 d1d6 1500 e1g1 1376 "},
    // rook and pawns, en passant deep in the tree
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4,
     "e2e3 3107 e2e4 2748 g2g3 1014 g2g4 3702 b4b3 3658 b4b2 3328 b4b1 4199 b4a4 3019 b4c4 3797 "
     "b4d4 3622 b4e4 3391 b4f4 606 a5a4 3394 a5a6 3653 "},
    // en passant at the root
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 3,
     "e5e6 609 a2a3 693 a2a4 741 b2b3 741 b2b4 742 c2c3 742 c2c4 746 d2d3 787 d2d4 847 f2f3 621 "
     "f2f4 666 g2g3 742 g2g4 745 h2h3 693 h2h4 741 f1e2 669 f1d3 744 f1c4 793 f1b5 203 f1a6 720 "
     "b1a3 717 b1c3 789 g1e2 550 g1f3 646 g1h3 693 e1e2 572 d1e2 717 d1f3 935 d1g4 1047 d1h5 78 "
     "e5f6 908 "},
};

TEST(PerftDivide, CountsBelowEachRootMoveInGenerationOrder) {
    for (const DivideCase& c : divideCases) {
        auto board = boardFromFen(c.fen);
        std::string actual;
        for (const auto& [text, count] : perftDivide(board->position, c.depth))
            actual += text + " " + std::to_string(count) + " ";
        EXPECT_EQ(actual, c.expected) << c.fen;
        EXPECT_TRUE(board->position.isConsistent()) << c.fen;
    }
}

}  // namespace

namespace {

// The moves of the list just generated that makeMove accepts.
int64_t acceptedMoves(Position& p) {
    int64_t accepted = 0;
    for (int i = p.firstMove[p.searchPly]; i < p.firstMove[p.searchPly + 1]; ++i) {
        if (!p.makeMove(p.moveStack[i])) continue;
        ++accepted;
        p.takeBack();
    }
    return accepted;
}

// At every node of the walk, the bulk count of the last ply equals the moves
// makeMove accepts.
void compareBulkCounts(Position& p, int depth, int& nodes) {
    ++nodes;
    p.generateMoves();
    const int64_t expected = acceptedMoves(p);
    ASSERT_EQ(perft(p, 1), expected) << "node " << nodes;
    if (depth == 0) return;
    const int ply = p.searchPly;
    for (int i = p.firstMove[ply]; i < p.firstMove[ply + 1]; ++i) {
        if (!p.makeMove(p.moveStack[i])) continue;
        compareBulkCounts(p, depth - 1, nodes);
        p.takeBack();
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(Perft, BulkCountOfTheLastPlyAgreesWithMakeMove) {
    const std::pair<const char*, int> roots[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
        // En passant that would uncover the king along the rank.
        {"8/8/8/K1pP3r/8/8/8/7k w - c6 0 1", 3},
        // Double check: only the king may move.
        {"4k3/8/8/8/8/5n2/8/R3K2r w Q - 0 1", 2},
        // Black left in check by a set-up: capturing the king is refused.
        {"4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", 1},
    };
    for (const auto& [fen, depth] : roots) {
        auto board = boardFromFen(fen);
        int nodes = 0;
        compareBulkCounts(board->position, depth, nodes);
        EXPECT_TRUE(board->position.isConsistent()) << fen;
    }
}

}  // namespace
