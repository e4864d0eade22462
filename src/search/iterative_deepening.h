#pragma once

#include <cstdint>

#include "position/move.h"
#include "search/search_limits.h"

// Pure pieces of the two iterative-deepening drivers, kept apart so that they
// can be checked on their own.

// The moves to the next control that the xboard clock gives: the moves per
// control less those made, this one included. A count at or past the control
// (possible after a change of control mid-game) counts from the start of the
// current control instead. NONE when the whole game is one control.
int64_t movesToGo(int movesMade, int movesPerControl);

// The limits of the xboard clock: the time left, the increment, the moves to
// go that the control and the moves made give, and the charge per move: the
// most one move may cost and what a move costs as a rule (-1: the same).
SearchLimits clockLimits(int movesMade, int increment, int movesPerControl, int timeLeft, int charge = 0,
                         int typicalCharge = -1);

// Milliseconds the timed search may spend on this move: an equal share of the
// time left over the moves to go and one more, or in sudden death a thirtieth
// of the time beyond the increment plus the increment. Computed in 64 bits.
// The charge per move as a rule (typicalCharge): once the time left no
// longer covers it, less the increment, for CHARGE_TAPER times the moves
// still to come (CHARGED_MOVES, or the moves to go and one more when fewer),
// the budget shrinks in proportion to the time beyond their charge, down to
// a floor: that charge less the increment, or a 64th of the time left when
// that is less, and never more than the budget without a charge.
int64_t timeBudget(const SearchLimits& limits);
// The same for the xboard clock's numbers (clockLimits).
int64_t timeBudget(int movesMade, int increment, int movesPerControl, int timeLeft, int charge = 0);

// Milliseconds after its start at which the timed search stops for good: the
// time left less a reserve for the answer to travel and be charged, the most
// of `reserve`, a 32nd of the time left and the charge per move (zero or below
// when the clock holds no more than the reserve).
int64_t timeCeiling(int timeLeft, int charge = 0, int reserve = TIME_RESERVE_MS);

// One completed iteration, as the thinking output reports it.
struct Thinking {
    int depth;
    int score;          // from the side to move; beyond MATE_BOUND a mate score
    int64_t elapsedMs;  // since the search started
    int64_t nodes;
    const Move* line;   // the principal variation: `length` moves, or fewer before a none move
    int length;
    int multiPV = 0;    // the line's number when several lines were asked for, else 0
};
using ThinkingPrinter = void (*)(const Thinking&);

// Writes one thinking line to standard output and flushes it:
// depth, score, centiseconds, nodes, then the moves of `line`.
void printThinkingLine(int depth, int score, int64_t centiseconds, int64_t nodes, const Move* line,
                       int length);
// The xboard thinking line of an iteration.
void printXboardThinking(const Thinking& thinking);
