#pragma once

#include <array>

#include "book/opening_book.h"

class Position;

// One move the book proposes: its index in the root move list and the number
// of book lines that continue the game with it.
struct BookCandidate {
    int moveIndex = -1;
    int count = 0;
};

// The book's proposals for one position, in the order the table first names
// them; that order decides which drawn values fall to which move.
struct BookCandidates {
    std::array<BookCandidate, OpeningBook::BOOK_MAX_CANDIDATES> entries{};
    int size = 0;
    int total = 0;
};

// Collects the next move of every book line that begins with the game played
// so far and is a legal move of the position, printing the book error line for
// each such line that is malformed. Does not look at the book switch or the
// game length.
BookCandidates collectBookCandidates(Position& position);
