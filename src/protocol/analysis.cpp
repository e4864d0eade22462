// Analysis mode. The engine plays neither side (as in force mode, book off)
// and searches the position on the board with the fixed-depth driver to the
// deepest depth, printing the thinking line of every iteration whether or
// not post is on, until the driver ends by itself (its deepest iteration, or
// a mate score from depth 2 on) or a line arrives. It never plays a move. A
// position whose game has ended (as the result line after a move says) is
// not searched.
//
// Commands, tried before the command table (command_loop.cpp):
//
//   exit      starts   leave analysis: force mode
//   .         equals   "stat01: TIME NODES DEPTH LEFT TOTAL MOVE"
//   hint      starts   "Hint: MOVE", the move of the last completed iteration
//   analyze   starts   analyse the position afresh
//   force     starts   nothing: the engine plays neither side anyway
//   go        starts   nothing, likewise
//   otherwise          as in the command table, or a move as in force mode;
//                      a new search follows a line that changed the position
//                      or what is searched in it (exclude, include, option)
//                      or stopped the search
//
// While the search runs, every line is looked at as it arrives (input_watch.h).
// These are carried out at once and the search goes on: ".", "hint", force
// and go, the commands that touch neither the position nor the search
// (AT_ONCE below), and a line that is neither a command nor a root move,
// answered "Unknown command". Any other line stops the search and is then
// carried out as above, in order with the lines after it.
#include "protocol/analysis.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "position/position.h"
#include "protocol/command_loop.h"
#include "protocol/input_watch.h"
#include "protocol/line_input.h"
#include "protocol/main.h"
#include "search/clock.h"
#include "search/search_limits.h"
#include "search/searcher.h"

namespace {

// The deepest iteration that sees further than the one before: the searches
// stop descending at this ply.
constexpr int ANALYSIS_DEPTH = SEARCH_PLY_LIMIT;

// Commands carried out at once while the search runs.
constexpr std::string_view AT_ONCE[] = {"xboard", "level",    "st",       "sd",     "time",   "otim",     "post",
                                        "nopost", "protover", "ping",     "?",      "random", "computer", "name",
                                        "rating", "draw",     "nps",      "hard",   "easy",   "result",   "accepted",
                                        "rejected"};
// Commands that change the position or what is searched in it, so that a new
// search follows them; so does any line that makes or takes back a move (the
// history's length moves).
constexpr std::string_view NEW_SEARCH[] = {"new", "white", "black", "setboard", "exclude", "include", "option"};

bool isOneOf(std::string_view word, const auto& words) {
    for (std::string_view w : words) {
        if (w == word) return true;
    }
    return false;
}

struct Analysis {
    explicit Analysis(Loop& loop) : loop(loop) {}

    Loop& loop;
    bool active = true;
    bool searchWanted = true;
    bool searching = false;
    bool searched = false;  // the position on the board has been searched
    int rootGamePly = 0;
    std::vector<Move> legalRootMoves;
    int64_t endTime = 0;  // when the last search ended
};

enum class Own { NONE, EXIT, STATUS, HINT, ANALYZE, IGNORED };

Own ownCommand(std::string_view line) {
    if (line.starts_with("exit")) return Own::EXIT;
    if (line == ".") return Own::STATUS;
    if (line.starts_with("hint")) return Own::HINT;
    if (line.starts_with("analyze")) return Own::ANALYZE;
    if (line.starts_with("force") || line.starts_with("go")) return Own::IGNORED;
    return Own::NONE;
}

// The same move: the score and the kind bits do not count.
bool sameMove(const Move& a, const Move& b) { return a.from == b.from && a.to == b.to && a.promote == b.promote; }

bool isLegalRootMove(const Analysis& a, const Move& m) {
    for (const Move& legal : a.legalRootMoves) {
        if (sameMove(legal, m)) return true;
    }
    return false;
}

// The root moves the running iteration has still to search, and the one it
// searches now: the first move of the line on the board above the root. The
// iteration picks its moves into place from the front of the root list.
int movesLeft(const Analysis& a, const Move* current) {
    const Position& p = a.loop.position;
    int index = -1;
    for (int i = 0; current != nullptr && i < p.rootMoveCount(); ++i) {
        if (sameMove(p.moveStack[i], *current)) index = i;
    }
    int left = 0;
    for (int i = index + 1; i < p.rootMoveCount(); ++i) left += isLegalRootMove(a, p.moveStack[i]);
    return left;
}

// Idle, the figures of the last search stand and no move is being searched.
void printStatus(const Analysis& a) {
    const Searcher& s = a.loop.searcher;
    const Position& p = a.loop.position;
    const int total = static_cast<int>(a.legalRootMoves.size());
    int64_t centiseconds = 0, nodes = 0;
    int depth = 0, left = 0;
    const Move* current = nullptr;
    if (a.searched) {
        centiseconds = ((a.searching ? Clock::nowMs() : a.endTime) - s.startTime) / 10;
        nodes = s.nodes;
        depth = s.iterationDepth < ANALYSIS_DEPTH ? s.iterationDepth : ANALYSIS_DEPTH;
        if (a.searching && p.gamePly > a.rootGamePly) current = &p.undoStack[a.rootGamePly].move;
        if (a.searching) left = movesLeft(a, current);
    }
    std::printf("stat01: %" PRId64 " %" PRId64 " %d %d %d", centiseconds, nodes, depth, left, total);
    if (current != nullptr) std::printf(" %s", current->toText().c_str());
    std::printf("\n");
    std::fflush(stdout);
}

void printHint(const Analysis& a) {
    const Move& move = a.loop.searcher.completedMove;
    if (a.searched && !move.isNone()) print("Hint: %s\n", move.toText());
}

// The engine plays neither side, whatever the line carried out said.
void keepForceMode(Loop& loop) {
    loop.engineColor = NO_COLOR;
    Main::bookEnabled = false;
}

// A line that arrives during the search. The root move list stays in place
// while the search runs, so a move line can be looked up in it.
LineAction duringSearch(void* context, const std::string& line) {
    Analysis& a = *static_cast<Analysis*>(context);
    Loop& loop = a.loop;
    switch (ownCommand(line)) {
        case Own::STATUS: printStatus(a); return LineAction::ANSWERED;
        case Own::HINT: printHint(a); return LineAction::ANSWERED;
        case Own::IGNORED: return LineAction::ANSWERED;
        case Own::EXIT:
        case Own::ANALYZE: return LineAction::STOP;
        case Own::NONE: break;
    }
    if (const Command* command = findCommand(line)) {
        if (!isOneOf(command->word, AT_ONCE)) return LineAction::STOP;
        loop.line = line;
        command->action(loop);
        return LineAction::ANSWERED;
    }
    if (line.size() >= 4 && Main::lookupMoveLine(loop.position, line) >= 0) return LineAction::STOP;
    print("Unknown command: %s\n", line);
    return LineAction::ANSWERED;
}

void collectLegalRootMoves(Analysis& a) {
    Position& p = a.loop.position;
    a.legalRootMoves.clear();
    for (int i = 0; i < p.rootMoveCount(); ++i) {
        if (p.isLegal(p.moveStack[i])) a.legalRootMoves.push_back(p.moveStack[i]);
    }
}

// isLegal and gameHasEnded leave even the list order alone: the search is the
// one a fixed-depth search of this position would make.
void analyse(Analysis& a) {
    Loop& loop = a.loop;
    a.searchWanted = false;
    a.rootGamePly = loop.position.gamePly;
    collectLegalRootMoves(a);
    a.searched = !Main::gameHasEnded(loop.position);
    if (!a.searched) return;
    a.searching = true;
    {
        InputWatch watch(loop.searcher, loop.input, duringSearch, &a);
        loop.searcher.searchFixedDepth(true, ANALYSIS_DEPTH, loop.position, 1, true);
    }
    a.searching = false;
    a.endTime = Clock::nowMs();
    // Stopped by a line (or the fuzz targets' node budget): search again
    // once the lines are carried out.
    if (loop.searcher.stopSearch) a.searchWanted = true;
}

void carryOut(Analysis& a) {
    Loop& loop = a.loop;
    switch (ownCommand(loop.line)) {
        case Own::EXIT: a.active = false; return;
        case Own::STATUS: printStatus(a); return;
        case Own::HINT: printHint(a); return;
        case Own::ANALYZE: a.searchWanted = true; return;
        case Own::IGNORED: return;
        case Own::NONE: break;
    }
    const Command* command = findCommand(loop.line);
    const int gamePly = loop.position.gamePly;
    dispatch(loop);
    keepForceMode(loop);
    if ((command != nullptr && isOneOf(command->word, NEW_SEARCH)) || loop.position.gamePly != gamePly)
        a.searchWanted = true;
}

}  // namespace

void onAnalyze(Loop& loop) {
    keepForceMode(loop);
    Analysis analysis(loop);
    while (analysis.active) {
        if (analysis.searchWanted) analyse(analysis);
        if (!readCommand(loop)) return;
        carryOut(analysis);
        if (loop.quit) return;
    }
}
