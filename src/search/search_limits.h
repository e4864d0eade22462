#pragma once

#include <cstdint>

#include "position/position.h"

// A side checkmated at ply p scores p - MATE_SCORE; the root window is
// -MATE_SCORE to MATE_SCORE.
constexpr int MATE_SCORE = 10000;
// Scores beyond this are mate scores; the timed driver stops deepening on them.
constexpr int MATE_BOUND = 9000;
// What every node entered after the stop returns while the search unwinds.
constexpr int STOPPED_SCORE = 6666;

// Both searches return the static evaluation instead of descending at this
// ply (the last entry of the per-ply tables) or with this much game history
// (leaving room in the undo stack for the move a node might make).
constexpr int SEARCH_PLY_LIMIT = MAX_PLY - 1;
constexpr int SEARCH_HISTORY_LIMIT = HISTORY_CAPACITY - 1;

// The timed driver never deepens beyond this.
constexpr int MAX_TIMED_DEPTH = 31;

// What the timed driver keeps back from the clock for the move to reach the
// front end and be charged there: this many ms, or this fraction of the time
// left, or the front end's measured charge per move, whichever is most. xboard
// with its board on screen, on a busy machine, charged even a move found at
// once 90 ms as a rule and up to 210 ms.
constexpr int TIME_RESERVE_MS = 300;
constexpr int TIME_RESERVE_DIVISOR = 32;

// The moves the timed driver keeps the front end's charge for: the charge a
// move costs as a rule (the reserve is for many moves; the largest charge of
// late is one move's, for the ceiling). However fast the engine plays, every
// move costs that charge less the increment, so in sudden death the clock
// should hold it for the rest of the game. Down to CHARGE_TAPER times the
// charge of those moves the budget is the uncharged one; below, it falls off
// in proportion to the time beyond that charge, to its floor once the clock
// holds the charge alone. Measured in xboard at 0:10 and 0:30 sudden death,
// board on screen, against the engine with no reserve at all:
// - tapering from three times the charge, counting the largest of late,
//   left a third of the clock unused at 0:30 (46 %);
// - a budget never below three quarters of the uncharged one ran an 80-move
//   game at 0:10 down to 0.28 s;
// - the reserve for 60 moves reached at move 40 lost a 105-move self-play
//   game at 0:10 on time; for 80 moves no game of 60 ran out (the longest,
//   103 moves, kept 0.57 s), and the rule scored 62 % at 0:10 and 60 % at
//   0:30 with no game lost on time.
//
// The floor: a move at the reserve still thinks as long as the clock loses
// to its charge beyond the increment, or a 64th of the time left when that
// is less (CHARGE_FLOOR_DIVISOR), but never past the uncharged budget. At a
// front end that spends its cost while the engine thinks (xboard drawing the
// board, 75-110 ms a move), that thinking costs the clock nothing, and the
// search still finds the mates and the stalemates that depth 1 misses; where
// the charge is added it costs at most one more charge a move. So the engine
// never plays depth 1 by rule while the time left exceeds the hard reserve:
// a second holds 15 ms of thinking, depth 3 to 5 in an ending.
constexpr int CHARGED_MOVES = 80;
constexpr int CHARGE_TAPER = 2;
constexpr int CHARGE_FLOOR_DIVISOR = 64;

// What one search may spend, as the front end asked for it: the xboard clock
// commands and the UCI "go" fill the same record. Every limit that is set
// ends the search when it is reached; with none set the search runs until the
// deepest depth, a mate score or a stop.
struct SearchLimits {
    static constexpr int64_t NONE = -1;

    bool clock = false;             // the next five fields apply
    int timeLeft = 0;               // ms on the engine's clock
    int increment = 0;              // ms added per move
    int64_t movesToGo = NONE;       // moves to the next control, this one included; NONE: sudden death
    int charge = 0;                 // ms the front end may charge one move beyond the engine's thinking
    int typicalCharge = 0;          // ms it charges a move as a rule: the reserve for the moves to come
    int reserve = TIME_RESERVE_MS;  // the least the hard ceiling keeps back from timeLeft, in ms
    int depth = 0;                  // above 0: no iteration deeper; alone, the fixed-depth driver
    int64_t nodes = NONE;           // the search stops at the first look at the clock past this many
    int64_t moveTime = NONE;        // ms after the start by which the search has ended
    bool infinite = false;          // the result is given only once the front end says stop
    bool ponder = false;            // no deadline until Searcher::ponderHit, which counts from then
    int strength = 0;               // above 0: play at this UCI_Elo (strength.h); 0: full strength
};
