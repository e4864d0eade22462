/*
 * Runs clock command lines through the functions that apply them and checks the settings that
 * result. The main table pairs a line with its function and the complete settings expected, and a
 * loop gives each pair a fresh copy of the same starting values, so no case depends on another.
 * Two further tests drive countEngineMove, which steps the count of moves made and takes it back
 * to 0 when a control is complete. Times in the settings are in milliseconds, whatever unit the
 * command uses.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "protocol/clock_commands.h"

namespace {

using Apply = void (*)(std::string_view, ClockSettings&);

// Every case starts from these values, so that "changes nothing" shows.
constexpr ClockSettings BEFORE{
    .timeLeft = 1234, .movesPerControl = 7, .increment = 2000, .maxDepth = 3, .movesMade = 5, .charge = {}};

// The values go in by position, so their order has to match the fields of ClockSettings. movesMade
// comes from BEFORE, so a case built here also expects the command to leave the move count alone.
ClockSettings with(int timeLeft, int movesPerControl, int increment, int maxDepth = BEFORE.maxDepth) {
    return {timeLeft, movesPerControl, increment, maxDepth, BEFORE.movesMade, {}};
}

struct Case {
    const char* line;
    Apply apply;
    ClockSettings expected;
};

// A case that expects BEFORE is a line refused as a whole: "level 40 5" lacks its third value, so
// not even the 40 may be stored. In BASE the minus sign belongs to the minutes alone, so -1:30 is
// -60000 + 30000 = -30000, while in INC it covers the fraction too and -1.5 gives -1500. Clamping
// sets in between 35791 minutes, 2147460000 ms, and 35792, whose 2147520000 ms would exceed
// INT_MAX.
const Case CASES[] = {
    // level MPS BASE INC
    {"level 40 5 0", applyLevel, with(300000, 40, 0)},
    {"level 0 2:30 5", applyLevel, with(150000, 0, 5000)},
    {"level 40 0:30 0", applyLevel, with(30000, 40, 0)},
    {"level\t40  5\f0\r", applyLevel, with(300000, 40, 0)},
    {"level 40 5 0 and more", applyLevel, with(300000, 40, 0)},
    {"level 0 -1:30 0", applyLevel, with(-30000, 0, 0)},
    {"level", applyLevel, BEFORE},
    {"level 40", applyLevel, BEFORE},
    {"level 40 5", applyLevel, BEFORE},
    {"level x 5 0", applyLevel, BEFORE},
    // INC with a fraction, as xboard writes it: milliseconds, rounded down.
    {"level 40 5 0.5", applyLevel, with(300000, 40, 500)},
    {"level 0 1 2.25", applyLevel, with(60000, 0, 2250)},
    {"level 0 1 0.1239", applyLevel, with(60000, 0, 123)},
    {"level 0 1 -1.5", applyLevel, with(60000, 0, -1500)},
    {"level 0 1 -0.5", applyLevel, with(60000, 0, -500)},
    {"level 0 1 2147483.646", applyLevel, with(60000, 0, INT_MAX - 1)},
    {"level 0 1 2147483.648", applyLevel, with(60000, 0, INT_MAX)},
    {"level 0 1 -99999999999.5", applyLevel, with(60000, 0, INT_MIN)},
    {"level 0 1 .5", applyLevel, BEFORE},
    {"level 0 1 5.", applyLevel, BEFORE},
    {"level 0 1 0.5s", applyLevel, BEFORE},
    {"level 0 1 1.2.3", applyLevel, BEFORE},
    {"level 0 1 0,5", applyLevel, BEFORE},
    {"level 40 5m 0", applyLevel, BEFORE},
    {"level +40 5 0", applyLevel, BEFORE},
    {"level 40 - 0", applyLevel, BEFORE},
    {"level 40 :30 0", applyLevel, BEFORE},
    {"level 40 2: 0", applyLevel, BEFORE},
    {"level 40 1:2:3 0", applyLevel, BEFORE},
    {"level 40 : 0", applyLevel, BEFORE},
    {"level 40 2:x 0", applyLevel, BEFORE},
    // Conversions that leave 32 bits are clamped, also of an overlong token.
    {"level 0 35791 0", applyLevel, with(2147460000, 0, 0)},
    {"level 0 35792 0", applyLevel, with(INT_MAX, 0, 0)},
    {"level 0 -35792 0", applyLevel, with(INT_MIN, 0, 0)},
    {"level 0 35791:9999999999 0", applyLevel, with(INT_MAX, 0, 0)},
    {"level 99999999999999999999999 1 2147484", applyLevel, with(60000, INT_MAX, INT_MAX)},
    // st SECONDS
    {"st 10", applySt, with(10000, 7, 2000)},
    {"st -5", applySt, with(-5000, 7, 2000)},
    {"st 2147484", applySt, with(INT_MAX, 7, 2000)},
    {"st", applySt, BEFORE},
    {"stop", applySt, BEFORE},
    {"st ten", applySt, BEFORE},
    {"st 10s", applySt, BEFORE},
    // sd DEPTH
    {"sd 4", applySd, with(1234, 7, 2000, 4)},
    {"sd 0", applySd, with(1234, 7, 2000, 0)},
    {"sd -1", applySd, with(1234, 7, 2000, -1)},
    {"sd 99999999999", applySd, with(1234, 7, 2000, INT_MAX)},
    {"sd", applySd, BEFORE},
    {"sd 4x", applySd, BEFORE},
    // time CENTISECONDS
    {"time 6000", applyTime, with(60000, 7, 2000)},
    {"time 214748365", applyTime, with(INT_MAX, 7, 2000)},
    {"time -214748365", applyTime, with(INT_MIN, 7, 2000)},
    {"time", applyTime, BEFORE},
    {"time -", applyTime, BEFORE},
    {"time --5", applyTime, BEFORE},
};

// charge is not compared. A field added to ClockSettings goes unchecked until it is named here,
// and in describe for the failure text.
bool operator==(const ClockSettings& a, const ClockSettings& b) {
    return a.timeLeft == b.timeLeft && a.movesPerControl == b.movesPerControl && a.increment == b.increment &&
           a.maxDepth == b.maxDepth && a.movesMade == b.movesMade;
}

std::string describe(const ClockSettings& c) {
    return "timeLeft " + std::to_string(c.timeLeft) + ", movesPerControl " + std::to_string(c.movesPerControl) +
           ", increment " + std::to_string(c.increment) + ", maxDepth " + std::to_string(c.maxDepth) +
           ", movesMade " + std::to_string(c.movesMade);
}

TEST(ClockCommands, SetExactlyTheirValuesOrNothing) {
    for (const Case& c : CASES) {
        ClockSettings clock = BEFORE;
        c.apply(c.line, clock);
        // The == stands inside EXPECT_TRUE because EXPECT_EQ compares within gtest's own
        // templates, where an operator from this unnamed namespace is not found.
        EXPECT_TRUE(clock == c.expected) << '"' << c.line << "\" gave " << describe(clock) << ", expected "
                                         << describe(c.expected);
    }
}

TEST(ClockCommands, MovesMadeRunsThroughEachControl) {
    ClockSettings clock;
    clock.movesPerControl = 40;
    // The count is read before each call: 0 before move 1, 39 before move 40. The fortieth call
    // completes the control and brings it back to 0.
    for (int move = 1; move <= 40; ++move) {
        EXPECT_EQ(clock.movesMade, move - 1) << "before engine move " << move;
        countEngineMove(clock);
    }
    EXPECT_EQ(clock.movesMade, 0) << "before move 41";
}

TEST(ClockCommands, MovesMadeEdgeCases) {
    struct Count {
        int movesPerControl, movesMade, after;
    };
    // The reset has to come on reaching or passing the limit, not on equality alone: 45 steps to
    // 46, which is already beyond 40. With one move per control, every move completes one and the
    // count stays at 0.
    const Count counts[] = {
        {0, 41, 42},            // one control for the whole game: only grows
        {40, 45, 0},            // control shortened mid-game: a new control starts
        {0, INT_MAX, INT_MAX},  // never overflows
        {1, 0, 0},
    };
    for (const Count& c : counts) {
        ClockSettings clock;
        clock.movesPerControl = c.movesPerControl;
        clock.movesMade = c.movesMade;
        countEngineMove(clock);
        EXPECT_EQ(clock.movesMade, c.after) << c.movesPerControl << " per control after " << c.movesMade;
    }
}

}  // namespace
