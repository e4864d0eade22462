#pragma once

#include <cstdint>

#include "position/move.h"

// Pure pieces of the two iterative-deepening drivers, kept apart so that they
// can be checked on their own.

// Milliseconds the timed search may spend on this move: an equal share of the
// time left over the moves to the next control, or with no move count a
// thirtieth of the time beyond the increment plus the increment. Computed in
// 64 bits; a move count at or past the control (possible after a change of
// control mid-game) counts from the start of the current control instead.
int64_t timeBudget(int movesMade, int increment, int movesPerControl, int timeLeft);

// Milliseconds after its start at which the timed search stops for good: the
// time left less a reserve for the answer to travel (zero or below when the
// clock holds no more than the reserve).
int64_t timeCeiling(int timeLeft);

// Writes one thinking line to standard output and flushes it:
// depth, score, centiseconds, nodes, then the moves of `line`.
void printThinkingLine(int depth, int score, int64_t centiseconds, int64_t nodes, const Move* line,
                       int length);
