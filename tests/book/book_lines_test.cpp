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

// Four-character moves (file, rank, file, rank) separated by single blanks.
bool wellFormed(std::string_view line) {
    if (line.size() % 5 != 4) return false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const bool ok = i % 5 == 4 ? c == ' ' : i % 5 % 2 == 0 ? c >= 'a' && c <= 'h' : c >= '1' && c <= '8';
        if (!ok) return false;
    }
    return true;
}

TEST(BookLinesTest, OnlyTheLastLineIsMalformed) {
    for (int i = 0; i < LAST; ++i) EXPECT_TRUE(wellFormed(lines[i])) << "line " << i + 1 << ": " << lines[i];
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
