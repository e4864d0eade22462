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

// The moves the timed driver keeps the front end's charge for. However fast
// the engine plays, every move costs that charge, so in sudden death the clock
// must hold it for the rest of the game. With the charge of this many moves
// left the budget is gone and the engine plays depth 1, which costs next to
// nothing, so that these moves still fit; from CHARGE_TAPER times that charge
// down the budget falls off in proportion. A long ending alone runs 40 to 60
// more moves. The charge is known from the first moves on (see MoveCharge),
// so the taper has the game's middle to work in: in xboard at 0:10, board on
// screen (75-110 ms a move, spent while the engine thinks), games of up to
// 85 moves ended with 2 s or more, and at 0:30 one of 100 with 5 s. (With
// the charge learned late, even 100 moves lost one game.) At 0:10 and 80 ms
// a move the charge alone allows 125 moves. In UCI, Move Overhead (300 ms)
// is the least charge: 18 s kept, less thinking below 54 s.
constexpr int CHARGED_MOVES = 60;
constexpr int CHARGE_TAPER = 3;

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
    int charge = 0;                 // ms the front end charges per move, beyond the engine's thinking
    int reserve = TIME_RESERVE_MS;  // the least the hard ceiling keeps back from timeLeft, in ms
    int depth = 0;                  // above 0: the fixed-depth driver, to this depth, and nothing else
    int64_t nodes = NONE;           // the search stops at the first look at the clock past this many
    int64_t moveTime = NONE;        // ms after the start by which the search has ended
    bool infinite = false;          // the result is given only once the front end says stop
    bool ponder = false;            // no deadline until Searcher::ponderHit, which counts from then
    int strength = 0;               // above 0: play at this UCI_Elo (strength.h); 0: full strength
};
