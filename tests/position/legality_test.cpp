#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

std::vector<std::string> rootMoveTexts(const Position& p) {
    std::vector<std::string> texts;
    for (int i = 0; i < p.rootMoveCount(); ++i) texts.push_back(p.moveStack[i].toText());
    return texts;
}

// Every list in order, both colours.
std::vector<int> listEntries(const Position& p) {
    std::vector<int> entries;
    for (int c = WHITE; c <= BLACK; ++c) {
        for (int type = PAWN; type <= KING; ++type) {
            for (int i = 0; i < p.pieceLists.count(c, type); ++i) entries.push_back(p.pieceLists.squareAt(c, type, i));
            entries.push_back(-1);
        }
    }
    return entries;
}

const Move* rootMove(const Position& p, std::string_view text) {
    for (int i = 0; i < p.rootMoveCount(); ++i) {
        if (p.moveStack[i].toText() == text) return &p.moveStack[i];
    }
    return nullptr;
}

// Captures, en passant and promotions reorder the piece lists when made and
// taken back; the test must leave even that order alone.
TEST(IsLegal, AnswersAsMakeMoveWithoutTouchingThePosition) {
    struct Case {
        const char* fen;
        const char* move;
        bool legal;
    } cases[] = {
        {"4k3/8/8/8/8/8/3r4/r3K2r w - - 0 1", "e1d2", true},    // capture from the middle of a list
        {"4k3/8/8/8/8/8/3r4/r3K2r w - - 0 1", "e1f2", false},   // into check
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", false},   // pinned
        {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", "c5d6", true},   // en passant
        {"4k3/8/8/2PpP3/8/7p/8/4K3 w - d6 0 1", "e5d6", true},  // en passant, captured pawn first in its list
        {"r3k3/1P6/8/8/8/8/8/R3K3 w Q - 0 1", "b7a8n", true},   // capturing promotion
        {"4k3/8/8/8/8/8/r7/4K2R w K - 0 1", "e1g1", true},      // castling
        {"4kr2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false},     // across an attacked square
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(c.fen);
        Position& p = board->position;
        const std::vector<std::string> before = rootMoveTexts(p);
        const std::vector<int> listsBefore = listEntries(p);
        const Move* move = rootMove(p, c.move);
        if (move == nullptr) {
            EXPECT_FALSE(c.legal) << c.fen << " " << c.move;
            continue;
        }
        EXPECT_EQ(p.isLegal(*move), c.legal) << c.fen << " " << c.move;
        EXPECT_EQ(p.gamePly, 0) << c.fen;
        EXPECT_TRUE(p.isConsistent()) << c.fen;
        EXPECT_EQ(listEntries(p), listsBefore) << c.fen << " " << c.move;
        p.generateMoves();
        EXPECT_EQ(rootMoveTexts(p), before) << c.fen << " " << c.move;
    }
}

// After "black" the side not to move may be in check; taking its king is no move.
TEST(IsLegal, KingCaptureIsRefused) {
    auto board = boardFromFen("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
    Position& p = board->position;
    p.sideToMove = BLACK;
    p.opponent = WHITE;
    p.generateMoves();
    ASSERT_NE(rootMove(p, "e2e1"), nullptr);
    EXPECT_FALSE(p.isLegal(*rootMove(p, "e2e1")));
    EXPECT_TRUE(p.isLegal(*rootMove(p, "e2d2")));
}

}  // namespace
