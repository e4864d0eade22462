#pragma once

#include <string>
#include <string_view>

#include "position/move.h"
#include "protocol/clock_commands.h"
#include "protocol/engine_options.h"

class LineReader;
class Position;
class Searcher;

// Runs the command loop on the lines of `input` (standard input in the
// engine) and standard output until "quit", the end of input, or input that
// cannot be read; returns the process exit code.
int runCommandLoop(Position& position, Searcher& searcher, LineReader& input);

// engineColor in force mode: the marker of an empty square, never a side.
constexpr int NO_COLOR = EMPTY;

// What the command loop keeps from line to line. The modes entered from the
// loop (analysis.h) carry out lines with the same handlers on the same state.
struct Loop {
    Loop(Position& position, Searcher& searcher, LineReader& input)
        : position(position), searcher(searcher), input(input), settings(searcher) {}

    Position& position;
    Searcher& searcher;
    LineReader& input;
    int engineColor = NO_COLOR;
    ClockSettings clock;
    EngineSettings settings;  // as "option" sets them
    bool post = true;
    bool ponder = false;  // "hard": think on the opponent's time; "easy" (the start) not
    std::string line;  // the line being carried out
    bool quit = false;
    int exitCode = 0;  // once quit is set
};

enum class Match { STARTS, EQUALS };

// One row of the command table (command_loop.cpp).
struct Command {
    std::string_view word;
    Match match;
    void (*action)(Loop&);
};

// The first row of the table that the line matches, or nullptr: the line is
// then tried as a move, or is unknown.
const Command* findCommand(std::string_view line);

// Carries out loop.line as the loop does outside any mode.
void dispatch(Loop& loop);

// Reads the next line into loop.line. False at the end of input or when the
// input cannot be read, with quit and the exit code set.
bool readCommand(Loop& loop);

// Writes the text through the printf format and flushes.
void print(const char* format, const std::string& text);
