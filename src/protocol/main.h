#pragma once

#include <string_view>

class Position;
class Searcher;

// Program entry and game control: the command loop, the clock commands, the
// game-end checks and the move-text lookups.
class Main {
public:
    // The opening book may be consulted. Switched on by "new", off by "force"
    // and by every FEN set-up.
    static bool bookEnabled;
    static Searcher* searcher;
    static Position* position;

    // Runs the engine on standard input and output until "quit" or the end of
    // input; returns the process exit code.
    static int run();

    // Index in moveStack of the root move that a command-loop move line names,
    // or -1. The first four characters are not range-checked; the fifth picks
    // the promotion piece by lower-case letter (queen otherwise).
    static int lookupMoveLine(const Position& position, std::string_view line);
    // Index of the root move named by a book text, or -1. The characters are
    // checked; promotion letters are upper case.
    static int findMove(const Position& position, std::string_view text);
    // Index of the legal root move whose coordinate text (e2e4, e7e8q) is
    // exactly `text`, or -1: how the front ends name root moves to search.
    static int findLegalRootMove(Position& position, std::string_view text);

    // Prints the result line, if any, for the position after a game move.
    static void checkGameEnd(Position& position);
    // Whether checkGameEnd would print one here. Makes no trial move, so
    // even the order of the piece lists stays as it was.
    static bool gameHasEnded(Position& position);
    // The result line, if any (nullptr while the game goes on). The test makes
    // and takes back a trial move, which may reorder the piece lists.
    static const char* gameResult(Position& position);
    // The mate or stalemate line when the side to move has no legal move,
    // else nullptr. Makes no trial move.
    static const char* noMoveResult(Position& position);

    // A game move needs one history entry, and the game-end test that follows
    // it makes one trial move that needs another.
    static bool hasRoomForGameMove(const Position& position);
    // The position after a move made at game level: root moves of the side now
    // to move, root material and the game-end test. Returns the result line.
    static const char* afterGameMove(Position& position);
};
