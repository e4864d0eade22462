#pragma once

#include <optional>
#include <string_view>

#include "protocol/move_charge.h"
#include "search/search_limits.h"

// The time control and depth limit as the front end announced them, the
// count of the engine's own moves in the current control and the front end's
// charge per move. Every value is 32-bit; every conversion is clamped to that
// range.
struct ClockSettings {
    int timeLeft = 0;         // ms: the latest "level" base, "st" or "time"
    int movesPerControl = 0;  // 0: the whole game is one control
    int increment = 0;        // ms added per move
    int maxDepth = 0;         // plies; 0 or less: no depth limit
    int movesMade = 0;        // engine moves made in the current control
    MoveCharge charge;        // fed by "level", "st" and "time"
};

// Each takes the whole command line, command word included, split at white
// space as far as the tokens it reads. A line too short for the command, or a
// token read that is not a decimal integer (optional leading minus), changes
// nothing.
//
// level MPS BASE INC: BASE is minutes, or minutes:seconds with exactly one
// colon that is neither first nor last; INC is seconds, with an optional
// fraction after a point (milliseconds, rounded down).
void applyLevel(std::string_view line, ClockSettings& clock);
void applySt(std::string_view line, ClockSettings& clock);    // st SECONDS
void applySd(std::string_view line, ClockSettings& clock);    // sd DEPTH
void applyTime(std::string_view line, ClockSettings& clock);  // time CENTISECONDS

// The limits of the engine's next search: the timed driver on the clock, with
// the charge per move learned so far, or the fixed-depth driver alone once a
// depth is set.
SearchLimits searchLimits(const ClockSettings& clock);
// The clock's limits whatever the depth limit ("hint" searches on the clock).
SearchLimits clockSearchLimits(const ClockSettings& clock);

// A decimal integer with an optional leading minus, clamped to 32 bits; none
// for any other text.
std::optional<int> readDecimal(std::string_view text);

// After each move the engine itself makes (never the opponent's, never for a
// hint): one more move in the control, and a new control once it is full.
void countEngineMove(ClockSettings& clock);
