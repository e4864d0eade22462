#pragma once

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
// more moves, but a front end that spends its charge alongside the engine's
// thinking (xboard drawing the board: 75-110 ms, hidden behind any longer
// search) shows it only on the moves found quickly, so that the figure is
// often known only late: in xboard at 0:10 with 60 moves kept, games still
// lost on time at moves 73 and 75. At 0:10 and 80 ms a move an engine that
// thought its whole budget every move lasts 119 moves with 100 kept (the
// charge alone allows 125, today's budget 49).
constexpr int CHARGED_MOVES = 100;
constexpr int CHARGE_TAPER = 3;
