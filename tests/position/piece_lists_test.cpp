/*
 * Checks the per-piece square lists: how adding, removing and replacing affect their order, and
 * what a set-up position puts in them. Order matters because moves are generated in list order.
 */
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

std::vector<int> whiteQueens(const PieceLists& lists) {
    std::vector<int> squares;
    for (int i = 0; i < lists.count(WHITE, QUEEN); ++i) squares.push_back(lists.squareAt(WHITE, QUEEN, i));
    return squares;
}

TEST(PieceLists, RemoveMovesTheLastEntryIntoTheGap) {
    PieceLists lists;
    lists.remove(WHITE, QUEEN, 5);  // empty list: nothing happens
    EXPECT_EQ(lists.count(WHITE, QUEEN), 0);
    for (int s : {10, 20, 30}) lists.add(WHITE, QUEEN, s);
    lists.remove(WHITE, QUEEN, 44);  // absent square: nothing happens
    EXPECT_EQ(whiteQueens(lists), (std::vector<int>{10, 20, 30}));
    // The last entry, 30, takes over index 0 of the removed 10, so the list is not kept sorted.
    lists.remove(WHITE, QUEEN, 10);
    EXPECT_EQ(whiteQueens(lists), (std::vector<int>{30, 20}));
}

TEST(PieceLists, ReplaceKeepsTheIndex) {
    PieceLists lists;
    for (int s : {10, 20, 30}) lists.add(WHITE, QUEEN, s);
    lists.replace(WHITE, QUEEN, 20, 21);
    EXPECT_EQ(whiteQueens(lists), (std::vector<int>{10, 21, 30}));
}

TEST(PieceLists, RebuildListsSquaresInAscendingOrder) {
    // d8 is square 3 and a3 is square 40.
    auto board = boardFromFen("3Qk3/8/8/8/8/Q7/8/4K3 w - - 0 1");
    EXPECT_EQ(whiteQueens(board->position.pieceLists), (std::vector<int>{3, 40}));

    auto start = startBoard();
    const PieceLists& lists = start->position.pieceLists;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(lists.squareAt(WHITE, PAWN, i), 48 + i);
    EXPECT_EQ(lists.squareAt(WHITE, KING, 0), 60);
    EXPECT_EQ(lists.squareAt(BLACK, KING, 0), 4);
    // Pawns are left out: two rooks, four minor pieces and a queen make 1000 + 1200 + 900 = 3100.
    EXPECT_EQ(start->position.rootMaterialWhite, 3100);
    EXPECT_EQ(start->position.rootMaterialBlack, 3100);
}

}  // namespace
