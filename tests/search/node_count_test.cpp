// Exact node counts of small fixed-depth searches: a signature of move
// generation, ordering, evaluation and search together. A deliberate change
// to any of them must update these figures.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

struct NodeCountCase {
    const char* fen;
    int depth;
    int64_t nodes;  // over all iterations of the driver
    const char* best;
};

TEST(NodeCount, FixedDepthSignatures) {
    const NodeCountCase cases[] = {
        // Worked by hand. Depth 1: the root and one quiescence leaf per move,
        // no capture being possible after any first move.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, 21, "d2d4"},
        // Kb8 is forced. Depth 1: root + one leaf. Depth 2: root, the white node,
        // its 19 legal moves without a cut-off (beta is 10000): 18 leaves and the
        // mated node after Rh8+. 2 + 21 = 23.
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", 2, 23, "a8b8"},
        // Recorded figures.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 5468, "g1f3"},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 16845, "d5e6"},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 24973, "e2e3"},
    };
    for (const NodeCountCase& c : cases) {
        auto board = boardFromFen(c.fen);
        board->searcher.searchFixedDepth(false, c.depth, board->position);
        EXPECT_EQ(board->searcher.nodes, c.nodes) << c.fen << " depth " << c.depth;
        EXPECT_EQ(board->searcher.bestMove().toText(), c.best) << c.fen << " depth " << c.depth;
    }
}

}  // namespace
