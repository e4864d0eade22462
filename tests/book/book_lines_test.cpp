#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "book/opening_book.h"
#include "protocol/main.h"
#include "support/test_support.h"

namespace {

const auto& lines = OpeningBook::bookLines;
constexpr int LAST = OpeningBook::BOOK_LINE_COUNT - 1;

TEST(BookLinesTest, TableHoldsDistinctLinesNoneBeginningAnother) {
    ASSERT_EQ(lines.size(), 386u);
    std::set<std::string_view> seen;
    for (std::string_view line : lines) {
        EXPECT_FALSE(line.empty());
        EXPECT_TRUE(seen.insert(line).second) << "duplicate: " << line;
    }
    for (std::string_view a : lines) {
        for (std::string_view b : lines) {
            if (a == b) continue;
            const bool begins = b.starts_with(a) && (b.size() == a.size() || b[a.size()] == ' ');
            EXPECT_FALSE(begins) << '"' << a << "\" begins \"" << b << '"';
        }
    }
}

TEST(BookLinesTest, OnlyTheLastLineIsMalformed) {
    const std::regex wellFormed{"[a-h][1-8][a-h][1-8]( [a-h][1-8][a-h][1-8])*"};
    for (int i = 0; i < LAST; ++i) {
        EXPECT_TRUE(std::regex_match(std::string(lines[i]), wellFormed)) << "line " << i + 1 << ": " << lines[i];
    }
    EXPECT_EQ(lines[LAST], "a2a3 a6a");
}

// Every line is played out from the initial position the way the game would
// take a book move: looked up among the root moves, then made.
TEST(BookLinesTest, EveryMoveIsLegalInTheGameItContinues) {
    auto board = startBoard();
    Position& position = board->position;
    for (int i = 0; i < LAST; ++i) {
        position.reset();
        position.generateMoves();
        std::istringstream moves{std::string(lines[i])};
        std::string text;
        int ply = 0;
        while (moves >> text) {
            const int index = Main::findMove(position, text);
            ASSERT_GE(index, 0) << "line " << i + 1 << ": " << text << " is no root move";
            ASSERT_TRUE(position.makeMove(position.moveStack[index])) << "line " << i + 1 << ": " << text;
            position.searchPly = 0;
            position.generateMoves();
            ++ply;
        }
        // Its last move is proposed after ply - 1 moves, within the game
        // length the book is consulted for.
        EXPECT_LE(ply - 1, OpeningBook::BOOK_MAX_PLY) << "line " << i + 1;
    }
}

}  // namespace
