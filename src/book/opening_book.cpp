// Placeholder until the book lands.
#include "book/opening_book.h"

const std::array<std::string_view, OpeningBook::BOOK_LINE_COUNT> OpeningBook::bookLines{};

Move OpeningBook::probe(const Position&) { return Move{}; }
