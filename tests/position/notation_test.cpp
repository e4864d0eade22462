/*
 * Checks how moves are written as coordinate text and how text is matched to a move on the stack.
 * Main::lookupMoveLine and Main::findMove both return an index into moveStack, or a negative
 * number when nothing matches, but they differ in checking characters and in the case of the
 * promotion letter.
 */
#include <gtest/gtest.h>

#include "protocol/main.h"
#include "support/test_support.h"

namespace {

std::string lookedUp(const Position& p, std::string_view line) {
    int i = Main::lookupMoveLine(p, line);
    return i < 0 ? "none" : p.moveStack[i].toText();
}

// Castling is written as the king's move, and the promotion letter is lower case for either
// colour.
TEST(MoveText, CoordinateTexts) {
    EXPECT_EQ((Move{62, 45, 0, 0, 0}).toText(), "g1f3");
    EXPECT_EQ((Move{60, 62, 0, BIT_CASTLE, 0}).toText(), "e1g1");
    EXPECT_EQ((Move{49, 56, KNIGHT, BIT_CAPTURE | BIT_PAWN_MOVE | BIT_PROMOTION, 0}).toText(), "b2a1n");
    EXPECT_EQ((Move{12, 4, QUEEN, BIT_PAWN_MOVE | BIT_PROMOTION, 0}).toText(), "e7e8q");
}

// All four promotions share the same squares, so the fifth character decides. Anything but a
// lower-case n, b or r gives the queen.
TEST(MoveLine, PromotionLetters) {
    auto board = boardFromFen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    const Position& p = board->position;
    struct Case {
        const char* line;
        const char* move;
    } cases[] = {{"e7e8n", "e7e8n"}, {"e7e8b", "e7e8b"}, {"e7e8r", "e7e8r"}, {"e7e8q", "e7e8q"},
                 {"e7e8Q", "e7e8q"}, {"e7e8N", "e7e8q"}, {"e7e8x", "e7e8q"}, {"e7e8", "e7e8q"}};
    for (const Case& c : cases) EXPECT_EQ(lookedUp(p, c.line), c.move) << c.line;
}

TEST(MoveLine, PromotionIsFoundAfterTheRootListWasReordered) {
    auto board = boardFromFen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    Position& p = board->position;
    // Reversing puts the queen promotion before the knight, so a lookup relying on generation
    // order would pick the wrong piece.
    std::reverse(p.moveStack.begin(), p.moveStack.begin() + p.rootMoveCount());
    EXPECT_EQ(lookedUp(p, "e7e8n"), "e7e8n");
    EXPECT_EQ(lookedUp(p, "e7e8r"), "e7e8r");
    EXPECT_EQ(lookedUp(p, "e7e8q"), "e7e8q");
}

TEST(MoveLine, OnlyTheFirstFourCharactersCountAndAreNotChecked) {
    auto board = startBoard();
    const Position& p = board->position;
    EXPECT_EQ(lookedUp(p, "e2e4 and a comment"), "e2e4");
    EXPECT_EQ(lookedUp(p, "i8a6"), "none");  // a7a6 is not white's move
    EXPECT_EQ(lookedUp(p, "e7e5"), "none");
    EXPECT_EQ(lookedUp(p, "e2e"), "none");
    auto black = boardFromFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    // Counted as a file, i is 8, so i8 becomes 0 * 8 + 8 = 8, which is a7.
    EXPECT_EQ(lookedUp(black->position, "i8a6"), "a7a6");
    EXPECT_EQ(lookedUp(black->position, "e2e4"), "none");
}

TEST(FindMove, ChecksCharactersAndTakesUpperCaseLetters) {
    auto start = startBoard();
    EXPECT_EQ(start->position.moveStack[Main::findMove(start->position, "g1f3")].toText(), "g1f3");
    EXPECT_EQ(Main::findMove(start->position, "i8a6"), -1);
    EXPECT_EQ(Main::findMove(start->position, "a1a9"), -1);
    EXPECT_EQ(Main::findMove(start->position, "e2e5"), -1);
    EXPECT_EQ(Main::findMove(start->position, "a6a"), -1);

    auto board = boardFromFen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    const Position& p = board->position;
    // Upper case selects the piece here, the reverse of lookupMoveLine, so e7e8n falls back to the
    // queen.
    EXPECT_EQ(p.moveStack[Main::findMove(p, "e7e8N")].toText(), "e7e8n");
    EXPECT_EQ(p.moveStack[Main::findMove(p, "e7e8R")].toText(), "e7e8r");
    EXPECT_EQ(p.moveStack[Main::findMove(p, "e7e8n")].toText(), "e7e8q");
    EXPECT_EQ(p.moveStack[Main::findMove(p, "e7e8")].toText(), "e7e8q");
}

}  // namespace
