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
// must hold it for the rest of the game; a long ending runs 40 to 60 more
// moves. With the charge of this many moves left the budget is gone and the
// engine plays depth 1, which costs next to nothing, so that these moves still
// fit. From CHARGE_TAPER times that charge down the budget falls off in
// proportion: early, because a front end that charges its time alongside the
// engine's thinking (xboard drawing the board) shows its charge only on the
// moves found quickly, and so often late in the game. At 0:10 and 80 ms a move
// an engine that thought its whole budget every move would last 97 moves
// instead of 49 (the charge alone allows 125).
constexpr int CHARGED_MOVES = 60;
constexpr int CHARGE_TAPER = 3;
