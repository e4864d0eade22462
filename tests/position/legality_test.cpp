#include <initializer_list>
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

Bitboard squaresOf(std::initializer_list<const char*> names) {
    Bitboard set = 0;
    for (const char* n : names) set |= bitOf((7 - (n[1] - '1')) * 8 + (n[0] - 'a'));
    return set;
}

TEST(PinnedPieces, LoneOwnPiecesBetweenKingAndSlider) {
    struct Case {
        const char* fen;
        Bitboard pinned;
    } cases[] = {
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", squaresOf({"e2"})},                // on a file
        {"4k3/8/8/b7/8/8/3N4/4K3 w - - 0 1", squaresOf({"d2"})},                 // on a diagonal
        {"4k3/8/8/8/8/8/8/q1NBK3 w - - 0 1", 0},                                 // two pieces between
        {"4k3/8/8/8/8/8/8/q1nBK3 w - - 0 1", 0},                                 // one of them the enemy's
        {"4k3/8/8/8/8/8/8/r2RK3 w - - 0 1", squaresOf({"d1"})},                  // a rook pinned by a rook
        {"4k3/8/8/8/1q6/8/3P4/4K2r w - - 0 1", squaresOf({"d2"})},               // pinned, and a free line
        {"4k3/8/8/8/8/5n2/8/4K3 w - - 0 1", 0},                                  // a knight pins nothing
        {"q3k3/1P6/8/8/8/8/8/4K3 b - - 0 1", 0},                                 // black to move, own queen
        {"4k3/3p4/8/1B6/8/8/8/4K3 b - - 0 1", squaresOf({"d7"})},               // black pinned
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(c.fen);
        EXPECT_EQ(board->position.pinnedPieces(), c.pinned) << c.fen;
    }
}

// Two boards walk the same tree in step, one testing the king after every
// move, the other as kingGuard says. They must accept the same moves and
// keep the same list order, refusals included.
void walkInStep(Position& full, Position& guarded, int depth) {
    full.generateMoves();
    guarded.generateMoves();
    const int ply = full.searchPly;
    const KingGuard guard = guarded.kingGuard();
    for (int i = full.firstMove[ply]; i < full.firstMove[ply + 1]; ++i) {
        const bool made = full.makeMove(full.moveStack[i]);
        ASSERT_EQ(guarded.makeMove(guarded.moveStack[i], guard.unsafe, guard.targets), made) << full.moveStack[i].toText();
        ASSERT_EQ(listEntries(guarded), listEntries(full)) << full.moveStack[i].toText();
        if (!made) continue;
        if (depth > 1) walkInStep(full, guarded, depth - 1);
        full.takeBack();
        guarded.takeBack();
    }
}

TEST(KingGuard, AcceptsTheSameMovesAsTheFullTest) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "4k3/4r3/8/1b6/8/3n4/4B3/R3K2q w Q - 0 1",
        // Checks by a pawn and by a knight, and a set-up with the kings side
        // by side (every move refused but the king's own).
        "4k3/8/8/8/8/8/3p4/4K2R w K - 0 1",
        "4k3/8/8/8/8/5n2/4Q3/4K3 w - - 0 1",
        "8/8/8/8/8/3k4/3K4/8 w - - 0 1",
        // A pinned bishop that could take the checking knight, and a double
        // check by a knight and a rook.
        "4k3/8/8/8/8/5n2/8/r2BK3 w - - 0 1",
        "4k3/8/8/8/8/3n4/8/4K2r w - - 0 1",
    };
    for (const char* fen : fens) {
        auto full = boardFromFen(fen);
        auto pinned = boardFromFen(fen);
        walkInStep(full->position, pinned->position, 3);
    }
}

}  // namespace
