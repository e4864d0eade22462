#include "book/opening_book.h"

#include <cstdio>
#include <string>

#include "book/book_candidates.h"
#include "book/random_source.h"
#include "position/position.h"
#include "protocol/main.h"

namespace {

constexpr int MOVE_TEXT_LENGTH = 4;

void printBookError(std::string_view line) {
    std::printf("Book error:*%.*s*\n", static_cast<int>(line.size()), line.data());
    std::fflush(stdout);
}

// The moves of the game history, oldest first, separated by single blanks.
std::string gameText(const Position& position) {
    std::string text;
    text.reserve(static_cast<size_t>(position.gamePly) * (MOVE_TEXT_LENGTH + 2));
    for (int i = 0; i < position.gamePly; ++i) {
        if (i > 0) text += ' ';
        text += position.undoStack[i].toText();
    }
    return text;
}

// The text of the book move that follows the game in `line`, or an empty view
// when the line proposes nothing. `line` begins with `game`.
std::string_view nextMoveText(std::string_view line, std::string_view game) {
    if (game.empty()) {
        if (line.size() < MOVE_TEXT_LENGTH) {
            printBookError(line);
            return {};
        }
        return line.substr(0, MOVE_TEXT_LENGTH);
    }
    const size_t n = game.size();
    if (line.size() <= n) return {};  // the line ends with the game
    if (line.size() < n + 1 + MOVE_TEXT_LENGTH) {
        printBookError(line);
        return {};
    }
    // Position n holds the blank between moves; it is not looked at.
    return line.substr(n + 1, MOVE_TEXT_LENGTH);
}

void addCandidate(BookCandidates& candidates, int moveIndex) {
    for (int i = 0; i < candidates.size; ++i) {
        if (candidates.entries[i].moveIndex == moveIndex) {
            ++candidates.entries[i].count;
            ++candidates.total;
            return;
        }
    }
    // The table never yields more than 8 distinct moves; a fuller list drops
    // new moves rather than overrun.
    if (candidates.size == OpeningBook::BOOK_MAX_CANDIDATES) return;
    candidates.entries[candidates.size++] = {moveIndex, 1};
    ++candidates.total;
}

// A root move that makeMove refuses is no candidate. In games from the
// initial position every book move is legal; after "white" or "black" the
// history is empty and the book proposes first moves for any board.
void dropIllegalCandidates(BookCandidates& candidates, Position& position) {
    int kept = 0;
    for (int i = 0; i < candidates.size; ++i) {
        const BookCandidate& c = candidates.entries[i];
        if (position.isLegal(position.moveStack[c.moveIndex])) candidates.entries[kept++] = c;
        else candidates.total -= c.count;
    }
    candidates.size = kept;
}

}  // namespace

BookCandidates collectBookCandidates(Position& position) {
    const std::string game = gameText(position);
    BookCandidates candidates;
    for (std::string_view line : OpeningBook::bookLines) {
        if (!line.starts_with(game)) continue;
        const std::string_view moveText = nextMoveText(line, game);
        if (moveText.empty()) continue;
        const int moveIndex = Main::findMove(position, moveText);
        if (moveIndex < 0) continue;
        addCandidate(candidates, moveIndex);
    }
    dropIllegalCandidates(candidates, position);
    return candidates;
}

// Each candidate is drawn with the chance count / total: r covers the
// candidates' counts in the order they were first collected.
Move OpeningBook::probe(Position& position) {
    if (!Main::bookEnabled) return Move{};
    if (position.gamePly > BOOK_MAX_PLY) return Move{};
    const BookCandidates candidates = collectBookCandidates(position);
    if (candidates.size == 0) return Move{};
    int r = static_cast<int>(RandomSource::nextFraction() * candidates.total);
    for (int i = 0; i < candidates.size; ++i) {
        r -= candidates.entries[i].count;
        if (r < 0) return position.moveStack[candidates.entries[i].moveIndex];
    }
    return Move{};  // only for a fraction outside [0, 1)
}
