#pragma once

#include <string>

#include "protocol/input_watch.h"

struct Loop;

// The engine's search for its own move in xboard mode (step A of the command
// loop). The search looks at the input where it looks at the clock
// (input_watch.h), but only to notice two things:
//
//   - the end of input, when no whole line is still waiting to be carried
//     out: the search stops and the program ends, printing nothing more.
//     With lines still waiting, the search runs to its end as if the input
//     went on; the loop carries them out after the move, then meets the end.
//   - a line that is exactly "?" (Move Now), when it is the first line
//     waiting: the search stops as when its time runs out and the engine
//     plays the best move found so far. The "?" stays for the loop, which
//     passes it over, as it does any "?" read while the engine is not
//     searching.
//
// Every other line is kept, in order, and carried out after the move. So an
// input that goes on after the last search (a "quit", say) and holds no "?"
// is answered exactly as if nothing were read during the searches.
//
// To teach the search more (pondering, for instance), give PlaySearch the
// state that is needed and decideDuringPlay the lines that act on it; both
// live in play_search.cpp and are used nowhere else.
struct PlaySearch {
    explicit PlaySearch(Loop& loop) : loop(loop) {}

    Loop& loop;
    bool moveNow = false;     // a "?" stopped the search
    bool inputEnded = false;  // the end of input stopped it
};

// What a line arriving during the search means, and whether the end of input
// stops it: the watch's two functions, with a PlaySearch as their context.
LineAction decideDuringPlay(void* play, const std::string& line);
bool stopsAtEndOfInput(void* play);

// Searches the engine's move on the loop's position, clock and post setting.
// False when the end of input stopped the search: the program is to end.
// Otherwise bestMove() is the move to play, none only when the side to move
// has no legal move.
bool searchEngineMove(Loop& loop);
