#include "protocol/play_search.h"

#include "protocol/clock_commands.h"
#include "protocol/command_loop.h"
#include "protocol/engine_options.h"
#include "protocol/line_input.h"
#include "search/searcher.h"

// Lines kept by this search or an earlier one wait ahead of this one, so
// "?" is the first line waiting only when the reader keeps none.
LineAction decideDuringPlay(void* context, const std::string& line) {
    PlaySearch& play = *static_cast<PlaySearch*>(context);
    if (line == "?" && !play.loop.input.holdsKeptLines()) {
        play.moveNow = true;
        return LineAction::STOP;
    }
    return LineAction::KEEP;
}

// A failed read does not stop the search either: the loop reports it after
// the move, as it would have without the look.
bool stopsAtEndOfInput(void* context) {
    PlaySearch& play = *static_cast<PlaySearch*>(context);
    const LineReader& input = play.loop.input;
    play.inputEnded = input.inputEnded() && !input.holdsKeptLines();
    return play.inputEnded;
}

bool searchEngineMove(Loop& loop) {
    PlaySearch play(loop);
    {
        InputWatch watch(loop.searcher, loop.input, decideDuringPlay, &play, stopsAtEndOfInput);
        SearchLimits limits = searchLimits(loop.clock);
        limits.strength = loop.settings.strength();
        loop.searcher.searchWith(loop.post, limits, loop.position);
    }
    if (play.inputEnded) return false;
    // A "?" in the first iteration leaves no searched move: that iteration,
    // a few milliseconds at most, is then searched to its end.
    if (play.moveNow && loop.searcher.completedMove.isNone())
        loop.searcher.searchFixedDepth(loop.post, 1, loop.position);
    return true;
}
