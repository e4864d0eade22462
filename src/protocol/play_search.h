#pragma once

#include <string>

#include "position/move.h"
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
// Pondering ("hard"): after its own move the engine makes the reply it
// expects (the second move of its line) and searches the position after it,
// with no deadline, while the opponent thinks; its thinking lines show that
// reply as their first move. While it ponders:
//
//   - the expected reply, when it comes, is a hit: the search goes on as the
//     search of the engine's move, its time counted from the hit, and from
//     then on it looks at the input as above;
//   - "time", "otim", "ping", "post", "nopost", "hard" and the commands taken
//     silently are carried out at once, and "?" is passed over;
//   - every other line (another move, "easy", "force", "new", "undo",
//     "remove", "result", "quit", ...) stops the pondering: the reply is
//     taken back and the line is carried out after it, in order;
//   - the end of input ends the program, as during the search of a move.
//
// A ponder search that ends by itself (a mate, its deepest depth) waits for
// the next line in the same way.
//
// PlaySearch holds what the search of one move, or one pondering, needs;
// decideDuringPlay says what a line means to it. Both live in
// play_search.cpp and are used nowhere else.
struct PlaySearch {
    explicit PlaySearch(Loop& loop) : loop(loop) {}

    Loop& loop;
    bool moveNow = false;     // a "?" stopped the search
    bool inputEnded = false;  // the end of input stopped it
    bool pondering = false;   // the search is a ponder search not yet hit
    Move expected;            // the reply it ponders on
    int64_t hitTime = 0;      // when the hit came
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

// What a pondering came to.
enum class Ponder {
    NONE,   // nothing to ponder on: no reply expected, or the game ends with it
    HIT,    // the reply came: bestMove() is the engine's answer to it
    MISS,   // a line other than the reply ended it; the reply is taken back
    ENDED,  // the input ended: the program is to end
};
// Ponders after the engine's move, when the loop's pondering is on. On a hit,
// `start` becomes the time of the hit, from which the move's time counts.
Ponder ponderOnReply(Loop& loop, int64_t& start);
