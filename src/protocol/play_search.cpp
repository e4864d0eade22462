#include "protocol/play_search.h"

#include <string_view>

#include "position/position.h"
#include "protocol/clock_commands.h"
#include "protocol/command_loop.h"
#include "protocol/engine_options.h"
#include "protocol/line_input.h"
#include "protocol/main.h"
#include "search/clock.h"
#include "search/iterative_deepening.h"
#include "search/searcher.h"

namespace {

// Carried out at once while the engine ponders: they change neither the
// position nor what the engine plays ("time" and "otim" only the clock its
// answer to the reply will have).
constexpr std::string_view AT_ONCE_WHILE_PONDERING[] = {
    "xboard", "time", "otim", "post", "nopost", "ping", "accepted", "rejected",
    "random", "computer", "name", "rating", "draw", "nps", "hard",
};

bool carriedOutAtOnce(std::string_view word) {
    for (std::string_view w : AT_ONCE_WHILE_PONDERING) {
        if (w == word) return true;
    }
    return false;
}

// Whether a move line names the reply, as the loop would read it: the first
// four characters give the squares, the fifth the promotion piece (a queen
// when there is none).
bool namesReply(std::string_view line, const Move& reply) {
    const std::string text = reply.toText();
    if (line.size() < 4 || line.substr(0, 4) != std::string_view(text).substr(0, 4)) return false;
    if (text.size() == 4) return true;
    return text[4] == (line.size() > 4 ? line[4] : 'q');
}

SearchLimits playLimits(const Loop& loop) {
    SearchLimits limits = searchLimits(loop.clock);
    limits.strength = loop.settings.strength();
    return limits;
}

// The reply pondered on; the thinking lines of the ponder search start with it.
Move pondered;

void printPonderThinking(const Thinking& thinking) {
    Move line[MAX_PLY + 1];
    line[0] = pondered;
    int length = 0;
    while (length < thinking.length && length < MAX_PLY && !thinking.line[length].isNone()) {
        line[length + 1] = thinking.line[length];
        ++length;
    }
    Thinking shown = thinking;
    shown.line = line;
    shown.length = length + 1;
    printXboardThinking(shown);
}

// The reply came: the ponder search is the search of the engine's move from
// now on, on the clock as "time" last gave it.
void hit(PlaySearch& play) {
    play.pondering = false;
    play.hitTime = Clock::nowMs();
    play.loop.searcher.thinkingPrinter = printXboardThinking;
    play.loop.searcher.ponderHit(playLimits(play.loop));
}

LineAction decideWhilePondering(PlaySearch& play, const std::string& line) {
    if (namesReply(line, play.expected)) {
        hit(play);
        return LineAction::ANSWERED;
    }
    if (line == "?") return LineAction::ANSWERED;  // the opponent's move to hurry, not the engine's
    const Command* command = findCommand(line);
    if (command == nullptr || !carriedOutAtOnce(command->word)) return LineAction::STOP;
    Loop& loop = play.loop;
    loop.line = line;
    command->action(loop);
    return LineAction::ANSWERED;
}

// A ponder search that ended by itself: the lines that come are taken as
// while it ran, until one ends the pondering. The end of input, or a failed
// read, ends it too, and is left for the loop to meet.
void awaitReply(PlaySearch& play) {
    std::string line;
    while (play.pondering) {
        if (play.loop.input.readLine(line) != ReadResult::LINE) return;
        if (decideWhilePondering(play, line) == LineAction::STOP) {
            play.loop.input.keep(std::move(line));
            return;
        }
    }
}

void takeBackReply(Loop& loop) {
    Position& position = loop.position;
    position.takeBack();
    position.searchPly = 0;
    position.generateMoves();
    position.updateMaterial();
    loop.searcher.rootFilter.clear();
}

// A "?" in the first iteration leaves no searched move: that iteration, a few
// milliseconds at most, is then searched to its end.
void completeFirstIteration(const PlaySearch& play) {
    Loop& loop = play.loop;
    if (play.moveNow && loop.searcher.completedMove.isNone())
        loop.searcher.searchFixedDepth(loop.post, 1, loop.position);
}

}  // namespace

// Lines kept by this search or an earlier one wait ahead of this one, so
// "?" is the first line waiting only when the reader keeps none.
LineAction decideDuringPlay(void* context, const std::string& line) {
    PlaySearch& play = *static_cast<PlaySearch*>(context);
    if (play.pondering) return decideWhilePondering(play, line);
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
        loop.searcher.searchWith(loop.post, playLimits(loop), loop.position);
    }
    if (play.inputEnded) return false;
    completeFirstIteration(play);
    return true;
}

// The reply is made at game level, as the opponent's move would be, and
// taken back unless it comes. Lines that the search of the move kept are
// carried out first, whatever they are: the engine ponders only without them.
Ponder ponderOnReply(Loop& loop, int64_t& start) {
    Position& position = loop.position;
    const Move reply = loop.searcher.ponderMove();
    if (reply.isNone() || loop.input.holdsKeptLines() || Main::gameHasEnded(position) ||
        !Main::hasRoomForGameMove(position))
        return Ponder::NONE;
    const int index = Main::findLegalRootMove(position, reply.toText());
    if (index < 0 || !position.makeMove(position.moveStack[index])) return Ponder::NONE;
    if (Main::afterGameMove(position) != nullptr) {  // the reply would end the game
        takeBackReply(loop);
        return Ponder::NONE;
    }
    PlaySearch play(loop);
    play.pondering = true;
    play.expected = reply;
    pondered = reply;
    SearchLimits limits = playLimits(loop);
    limits.ponder = true;
    loop.searcher.thinkingPrinter = printPonderThinking;
    {
        InputWatch watch(loop.searcher, loop.input, decideDuringPlay, &play, stopsAtEndOfInput);
        loop.searcher.searchWith(loop.post, limits, position);
    }
    loop.searcher.thinkingPrinter = printXboardThinking;
    if (play.inputEnded) return Ponder::ENDED;
    // Ended by itself before the reply came or another line did.
    if (play.pondering && !loop.searcher.stopSearch) awaitReply(play);
    if (play.pondering) {
        takeBackReply(loop);
        return Ponder::MISS;
    }
    completeFirstIteration(play);
    start = play.hitTime;
    return Ponder::HIT;
}
