#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    long maxRssKb = 0;  // the most memory the engine held at once
};

// Starts the real engine binary, writes `input` to its standard input, closes
// it, and collects everything it prints until it exits.
EngineOutput runEngine(const std::string& input);
// The same with the input in steps: inputs[i + 1] is written once the engine
// has printed linesBefore[i] lines. A step that fits a pipe's buffer goes
// out in one write.
EngineOutput runEngineInSteps(const std::vector<std::string>& inputs, const std::vector<size_t>& linesBefore);
// As a UCI front end writes: line by line, and after each "go" that is not
// "go infinite" or "go ponder" only once the engine has answered it with its "bestmove" (in
// UCI mode the engine reads its input while it searches, and would take the
// lines that follow as they come). Standard error is not collected.
EngineOutput runUciSession(const std::string& input);

// The limits of a search on a clock of `timeLeft` ms with the increment and
// moves to go given, a charge and a reserve of 10 ms.
SearchLimits onClock(int timeLeft, int increment, int64_t movesToGo = SearchLimits::NONE);

// The lines of a text, without their "\n"; the blank-separated words of a line.
std::vector<std::string> splitLines(const std::string& text);
std::vector<std::string> words(const std::string& line);

// Compares engine output with an expected text line by line. In the expected
// text the token {any} matches any run of non-blank characters. Returns an
// empty string on a match, else a description of the first difference.
std::string compareOutput(const std::string& expected, const std::string& actual);

// The real engine binary in a child process, talked to a line at a time
// through pipes; killed on destruction if it is still running.
class EngineSession {
public:
    EngineSession();
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    bool started() const { return pid > 0; }
    void send(const std::string& text);
    void closeInput();
    // The next line of standard output without its "\n", or nothing when
    // none is whole within `ms` milliseconds or the output has ended.
    std::optional<std::string> readLine(int ms);
    // Whether the output ends and the program exits within `ms`; then its
    // exit code.
    bool endsWithin(int ms);
    int exitCode() const { return status; }
    // The most memory the running program has held at once, in kB (its own
    // since it started: the copy of the test process it began as is not
    // counted); -1 once it has ended.
    long peakMemoryKb() const;

private:
    int pid = -1;
    int in = -1;
    int out = -1;
    std::string pending;
    bool outputEnded = false;
    int status = -1;
};
