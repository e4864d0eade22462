// The time control across games: the command loop runs in this process on a
// command file, so that the searches read a test clock.
#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "protocol/command_loop.h"
#include "protocol/line_input.h"
#include "search/clock.h"
#include "support/test_support.h"

namespace {

const Searcher* watched = nullptr;

// 1480 ms per iteration depth of the watched search.
int64_t depthClock() { return 1480 * int64_t{watched->iterationDepth}; }

int64_t frozenClock() { return 0; }

// Runs the command loop on `commands` as its standard input, on `clock`, and
// returns what it printed.
std::string runLoop(Board& board, const std::string& commands, Clock::Source clock) {
    Clock::setSource(clock);
    std::FILE* file = std::tmpfile();
    std::fputs(commands.c_str(), file);
    std::rewind(file);
    LineReader input(fileno(file));
    testing::internal::CaptureStdout();
    runCommandLoop(board.position, board.searcher, input);
    const std::string out = testing::internal::GetCapturedStdout();
    std::fclose(file);
    Clock::setSource(nullptr);
    return out;
}

// The lines printed by the command loop on `commands` that are thinking lines.
int thinkingLines(const std::string& commands) {
    auto board = startBoard();
    watched = &board->searcher;
    const std::string out = runLoop(*board, commands, depthClock);
    int count = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) count += !line.empty() && line[0] >= '1' && line[0] <= '9';
    return count;
}

// One engine move at depth 1 counts one move of the 40; the timed search that
// follows starts at 2960 ms (the depth the fixed-depth search left behind) and
// runs depth 3, at 4440 ms, only when its budget exceeds 1480 ms: 60000 / 40
// with the move still counted, 60000 / 41 after "new".
TEST(NewGame, StartsANewTimeControl) {
    const std::string firstGame = "level 40 1 0\nsd 1\nnopost\nforce\ngo\n";
    const std::string timedSearch = "force\nsd 0\npost\ngo\nquit\n";
    EXPECT_EQ(thinkingLines(firstGame + "new\n" + timedSearch), 2);
    // The same position reached by taking the move back keeps the count.
    EXPECT_EQ(thinkingLines(firstGame + "undo\n" + timedSearch), 3);
}

// A clock 10 s lower after a move made at once (on a frozen clock) teaches a
// charge of 10 s, which takes the next budget at 50 s to its floor, a 64th of
// the clock. "new" forgets it: the budget is a 30th again.
TEST(NewGame, ForgetsTheChargePerMove) {
    const std::string mate = "force\nsetboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\n";
    const std::string firstGame = "level 0 1 0\n" + mate + "time 6000\ngo\ntime 5000\n";
    for (const auto& [between, budget] : {std::pair{"", 781}, std::pair{"new\n", 1666}}) {
        auto board = startBoard();
        runLoop(*board, firstGame + between + mate + "time 5000\ngo\nquit\n", frozenClock);
        EXPECT_EQ(board->searcher.stopTime - board->searcher.startTime, budget) << between;
    }
}

}  // namespace
