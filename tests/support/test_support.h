#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "position/position.h"
#include "search/searcher.h"

// A searcher and the position that shares its history table, as the engine
// builds them at start-up. Heap-allocated: both hold large fixed tables.
struct Board {
    Searcher searcher;
    Position position{searcher};
};

// A fresh board set up from FEN (after reset, as "setboard" does) with the
// root moves generated and the root material up to date.
std::unique_ptr<Board> boardFromFen(std::string_view fen);
// A fresh board at the start position with the root moves generated.
std::unique_ptr<Board> startBoard();

// Finds the root move with this coordinate text (e2e4, e7e8q) and makes it at
// game level as the command loop does; fails the test if it is not legal.
void playMoves(Position& position, std::string_view movesSeparatedByBlanks);

struct EngineOutput {
    std::string out;
    std::string err;
    int exitCode = -1;
};

// Starts the real engine binary, writes `input` to its standard input, closes
// it, and collects everything it prints until it exits.
EngineOutput runEngine(const std::string& input);

// As runEngine, but as a UCI front end writes: line by line, and after each
// "go" that is not "go infinite" only once the engine has answered it with
// its "bestmove" (the engine reads its input while it searches, and would
// take the lines that follow as they come).
EngineOutput runUciSession(const std::string& input);

// Compares engine output with an expected text line by line. In the expected
// text the token {any} matches any run of non-blank characters. Returns an
// empty string on a match, else a description of the first difference.
std::string compareOutput(const std::string& expected, const std::string& actual);
