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
// `charge` is the front end's charge per move in ms: once the time left no
// longer covers it, less the increment, for CHARGE_TAPER times the moves
// still to come (CHARGED_MOVES, or the moves to the next control when fewer),
// the budget shrinks in proportion to the time beyond their charge, down to
// nothing.
int64_t timeBudget(int movesMade, int increment, int movesPerControl, int timeLeft, int charge = 0);

// Milliseconds after its start at which the timed search stops for good: the
// time left less a reserve for the answer to travel and be charged (zero or
// below when the clock holds no more than the reserve).
int64_t timeCeiling(int timeLeft, int charge = 0);

// Writes one thinking line to standard output and flushes it:
// depth, score, centiseconds, nodes, then the moves of `line`.
void printThinkingLine(int depth, int score, int64_t centiseconds, int64_t nodes, const Move* line,
                       int length);
