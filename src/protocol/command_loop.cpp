// The command loop. Each round first lets the engine play while its colour is
// to move (step A), then reads one line and carries it out (step B).
//
// Commands, tried in this order, case significant; "starts" matches any line
// that begins with the word (so "newgame" is "new" and "stop" is "st"),
// "equals" only the whole line:
//
//   xboard    starts   nothing
//   new       starts   start position, engine plays black, book on (unless
//                      the OwnBook option is off), new time control, the
//                      front end's charge per move forgotten
//   quit      starts   end the program
//   force     starts   engine plays neither side, book off
//   white     starts   white to move, history forgotten, engine plays black
//   black     starts   black to move, history forgotten, engine plays white
//   level     starts   moves per control, base time, increment
//   st        starts   time left, in seconds
//   sd        starts   fixed search depth (0 or less: none)
//   time      starts   time left, in centiseconds; after an engine move, a
//                      sample of the front end's charge per move
//   otim      starts   nothing: the opponent's clock is not used
//   go        starts   engine plays the side to move; with no legal move,
//                      the mate or stalemate line and it plays neither side
//   hint      starts   timed search; prints the move it would play
//   undo      starts   takes back one move
//   remove    starts   takes back two moves
//   post      equals   thinking lines on
//   nopost    equals   thinking lines off
//   setboard  starts   position from the FEN after the word
//   protover  starts   the feature lines: one of features, one per option
//                      of engine_options.cpp that xboard shows, then done=1
//   ping      starts   "pong" and the rest of the line, as received
//   accepted  starts   nothing: the front end's answer to a feature
//   rejected  starts   nothing, likewise
//   option    starts   option NAME=VALUE sets an option of the feature lines
//   exclude   starts   exclude MOVE, exclude all: root moves left out of the
//                      searches of this position
//   include   starts   include MOVE, include all: and taken in again
//   analyze   starts   analysis mode (analysis.cpp) until "exit"
//   uci       equals   the UCI loop (uci.cpp) for the rest of the run
//   ?         equals   nothing: Move Now, which only a search heeds
//                      (play_search.h)
//   random, computer, name, rating, draw, nps
//             starts   nothing, and nothing printed: news the engine has no
//                      use for (a draw offer goes unanswered, so declined)
//   hard      starts   pondering on (play_search.h), silently
//   easy      starts   pondering off, silently (as at start-up)
//   result    starts   as "force": the game is over
//   otherwise          4 or more characters: a move of the side to move;
//                      fewer: unknown command
//
// The moves that exclude leaves out hold until the position changes: a move,
// undo, remove, new, setboard, white or black.
#include "protocol/command_loop.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "position/position.h"
#include "protocol/analysis.h"
#include "protocol/clock_commands.h"
#include "protocol/line_input.h"
#include "protocol/main.h"
#include "protocol/play_search.h"
#include "protocol/uci.h"
#include "search/clock.h"
#include "search/searcher.h"

namespace {

// A new position on the board: the root moves left out were the last one's.
void newPosition(Loop& loop) { loop.searcher.rootFilter.clear(); }

// The position after a move made at game level, and the result line if the
// game has ended.
void afterGameMove(Loop& loop) {
    newPosition(loop);
    if (const char* result = Main::afterGameMove(loop.position)) std::printf("%s", result);
    std::fflush(stdout);
}

// Step A. When the search yields no move (the side to move has none), the
// history has no room for one, or makeMove refuses it, the engine plays
// neither side from now on and prints nothing beyond the search's own
// thinking lines. The move line follows the move: it is never printed for a
// move the engine could not make. The end of input during the search ends
// the program (play_search.h).
void playEngineMoves(Loop& loop) {
    Position& position = loop.position;
    bool searched = false;  // a ponder search that the reply hit found the move
    int64_t start = 0;
    while (position.sideToMove == loop.engineColor) {
        if (!searched) {
            start = Clock::nowMs();
            if (!searchEngineMove(loop)) {
                loop.quit = true;
                return;
            }
        }
        const Move move = loop.searcher.bestMove();
        if (move.isNone() || !Main::hasRoomForGameMove(position) || !position.makeMove(move)) {
            loop.engineColor = NO_COLOR;
            return;
        }
        print("move %s\n", move.toText());
        loop.clock.charge.engineMoved(loop.clock.timeLeft, loop.clock.increment, Clock::nowMs() - start);
        countEngineMove(loop.clock);
        afterGameMove(loop);
        const Ponder ponder = loop.ponder ? ponderOnReply(loop, start) : Ponder::NONE;
        if (ponder == Ponder::ENDED) {
            loop.quit = true;
            return;
        }
        searched = ponder == Ponder::HIT;
    }
}

// Step B handlers, in the order of the table.

void onXboard(Loop&) {}

void onNew(Loop& loop) {
    loop.position.reset();
    loop.position.generateMoves();
    loop.engineColor = BLACK;
    Main::bookEnabled = loop.settings.ownBook;
    newPosition(loop);
    loop.clock.movesMade = 0;  // every game starts a new time control
    loop.clock.charge.forget();
}

void onQuit(Loop& loop) { loop.quit = true; }

void onForce(Loop& loop) {
    loop.engineColor = NO_COLOR;
    Main::bookEnabled = false;
}

// Board, rights and fiftyCount stay; only the history is forgotten. An
// en-passant square that the new side to move could not capture is dropped.
void setSideToMove(Loop& loop, int side) {
    Position& position = loop.position;
    position.sideToMove = side;
    position.opponent = side ^ 1;
    position.searchPly = 0;
    position.gamePly = 0;
    position.validateEpSquare();
    position.generateMoves();
    loop.engineColor = side ^ 1;
    newPosition(loop);
}

void onWhite(Loop& loop) { setSideToMove(loop, WHITE); }
void onBlack(Loop& loop) { setSideToMove(loop, BLACK); }
void onLevel(Loop& loop) { applyLevel(loop.line, loop.clock); }
void onSt(Loop& loop) { applySt(loop.line, loop.clock); }
void onSd(Loop& loop) { applySd(loop.line, loop.clock); }
void onTime(Loop& loop) { applyTime(loop.line, loop.clock); }
void onOtim(Loop&) {}
// With no legal move there is nothing to search: the result line answers,
// as after a move that ends the game, so that the front end is not left
// waiting for a move.
void onGo(Loop& loop) {
    if (const char* result = Main::noMoveResult(loop.position)) {
        print("%s", result);
        loop.engineColor = NO_COLOR;
        return;
    }
    loop.engineColor = loop.position.sideToMove;
}

// Always the timed search, depth limit or not; the move is not made.
void onHint(Loop& loop) {
    loop.searcher.searchTimed(loop.post, clockSearchLimits(loop.clock), loop.position);
    const Move move = loop.searcher.bestMove();
    if (!move.isNone()) print("Hint: %s\n", move.toText());
}

void takeBackMoves(Loop& loop, int count) {
    Position& position = loop.position;
    for (int i = 0; i < count; ++i) position.takeBack();
    position.searchPly = 0;
    position.generateMoves();
    newPosition(loop);
}

void onUndo(Loop& loop) {
    if (loop.position.gamePly > 0) takeBackMoves(loop, 1);
}

void onRemove(Loop& loop) {
    if (loop.position.gamePly >= 2) takeBackMoves(loop, 2);
}

void onPost(Loop& loop) { loop.post = true; }
void onNopost(Loop& loop) { loop.post = false; }

// The FEN starts after the word and one separator; a line with nothing after
// the word gives the empty text, which the set-up refuses.
void onSetboard(Loop& loop) {
    constexpr size_t FEN_START = 9;
    const std::string_view line = loop.line;
    const std::string_view fen = line.size() > FEN_START ? line.substr(FEN_START) : std::string_view{};
    loop.position.reset();
    loop.position.setFromFen(fen);
    loop.position.generateMoves();
    newPosition(loop);
}

// analyze=1 and colors=0 as the front ends that read them want it said:
// they analyse only with an engine that states analyze=1, and with colors=0
// they send no "white" or "black", which would forget the game's history.
void onProtover(Loop&) {
    print("%s\n", "feature myname=\"Tolvarin 0.6.2\" setboard=1 ping=1 analyze=1 colors=0 exclude=1 "
                  "variants=\"normal\"");
    for (const EngineOption& option : engineOptions()) {
        if (option.shownIn & XBOARD_PROTOCOL) print("%s\n", xboardOptionLine(option));
    }
    print("%s\n", "feature done=1");
}

// Every command before it is done by now, so the front end can drop any move
// that arrives before this answer.
void onPing(Loop& loop) { print("pong%s\n", loop.line.substr(4)); }

void onFeatureAnswer(Loop&) {}

// option NAME=VALUE. The book follows OwnBook off at once, OwnBook on from
// the next "new": only a game played from the start is in the book.
void onOption(Loop& loop) {
    const std::string_view line = loop.line;
    const size_t equals = line.find('=');
    std::string_view name = line.substr(0, equals);
    name.remove_prefix(std::min(name.size(), sizeof "option"));
    const EngineOption* option = findOption(name, XBOARD_PROTOCOL);
    const std::optional<int> value = option != nullptr && equals != std::string_view::npos
                                         ? readOptionValue(*option, line.substr(equals + 1), XBOARD_PROTOCOL)
                                         : std::nullopt;
    if (!value) {
        print("Error (bad option): %s\n", loop.line);
        return;
    }
    option->set(loop.settings, *value);
    if (!loop.settings.ownBook) Main::bookEnabled = false;
}

// exclude MOVE | exclude all, include MOVE | include all. A move is named by
// its coordinate text and must be legal here.
void changeRootMoves(Loop& loop, bool excluded) {
    const std::string_view line = loop.line;
    const std::string_view text = line.substr(std::min(line.size(), sizeof "exclude"));
    Position& position = loop.position;
    RootFilter& filter = loop.searcher.rootFilter;
    if (text == "all") {
        filter.clear();
        for (int i = 0; excluded && i < position.rootMoveCount(); ++i) filter.exclude(position.moveStack[i]);
        return;
    }
    const int index = Main::findLegalRootMove(position, text);
    if (index < 0) print("Error (not a legal move): %s\n", loop.line);
    else if (excluded) filter.exclude(position.moveStack[index]);
    else filter.include(position.moveStack[index]);
}

void onExclude(Loop& loop) { changeRootMoves(loop, true); }
void onInclude(Loop& loop) { changeRootMoves(loop, false); }

void onUci(Loop& loop) {
    loop.exitCode = runUciLoop(loop.position, loop.searcher, loop.input);
    loop.quit = true;
}

// A line that is no command word: the opponent's move (or, in force mode,
// either side's), looked up among the root moves.
void moveLine(Loop& loop) {
    Position& position = loop.position;
    const int index = Main::lookupMoveLine(position, loop.line);
    if (index < 0) {
        print("Unknown command: %s\n", loop.line);
        return;
    }
    // Tested before makeMove is tried: a refused makeMove may reorder the
    // piece lists, and a full history must change nothing.
    const Move move = position.moveStack[index];
    if (!Main::hasRoomForGameMove(position) || !position.makeMove(move)) {
        print("Illegal move: %s\n", loop.line);
        return;
    }
    afterGameMove(loop);
}

// A "?" read while the engine is not searching: there is no move to hurry.
void onMoveNow(Loop&) {}

// Taken without a word: front ends send these to every engine.
void takeSilently(Loop&) {}

// Pondering on and off (play_search.h).
void onHard(Loop& loop) { loop.ponder = true; }
void onEasy(Loop& loop) { loop.ponder = false; }

void unknownCommand(Loop& loop) { print("Unknown command: %s\n", loop.line); }

// The order matters: the first word that matches wins.
// clang-format off
constexpr Command COMMANDS[] = {
    {"xboard",   Match::STARTS, onXboard},
    {"new",      Match::STARTS, onNew},
    {"quit",     Match::STARTS, onQuit},
    {"force",    Match::STARTS, onForce},
    {"white",    Match::STARTS, onWhite},
    {"black",    Match::STARTS, onBlack},
    {"level",    Match::STARTS, onLevel},
    {"st",       Match::STARTS, onSt},
    {"sd",       Match::STARTS, onSd},
    {"time",     Match::STARTS, onTime},
    {"otim",     Match::STARTS, onOtim},
    {"go",       Match::STARTS, onGo},
    {"hint",     Match::STARTS, onHint},
    {"undo",     Match::STARTS, onUndo},
    {"remove",   Match::STARTS, onRemove},
    {"post",     Match::EQUALS, onPost},
    {"nopost",   Match::EQUALS, onNopost},
    {"setboard", Match::STARTS, onSetboard},
    {"protover", Match::STARTS, onProtover},
    {"ping",     Match::STARTS, onPing},
    {"accepted", Match::STARTS, onFeatureAnswer},
    {"rejected", Match::STARTS, onFeatureAnswer},
    {"option",   Match::STARTS, onOption},
    {"exclude",  Match::STARTS, onExclude},
    {"include",  Match::STARTS, onInclude},
    {"analyze",  Match::STARTS, onAnalyze},
    {"uci",      Match::EQUALS, onUci},
    {"?",        Match::EQUALS, onMoveNow},
    {"random",   Match::STARTS, takeSilently},
    {"computer", Match::STARTS, takeSilently},
    {"name",     Match::STARTS, takeSilently},
    {"rating",   Match::STARTS, takeSilently},
    {"draw",     Match::STARTS, takeSilently},
    {"nps",      Match::STARTS, takeSilently},
    {"hard",     Match::STARTS, onHard},
    {"easy",     Match::STARTS, onEasy},
    {"result",   Match::STARTS, onForce},
};
// clang-format on

// Lines of at least this length that are no command are tried as moves.
constexpr size_t MOVE_LINE_LENGTH = 4;

bool matches(const Command& command, std::string_view line) {
    return command.match == Match::EQUALS ? line == command.word : line.starts_with(command.word);
}

}  // namespace

const Command* findCommand(std::string_view line) {
    for (const Command& command : COMMANDS) {
        if (matches(command, line)) return &command;
    }
    return nullptr;
}

// Step B, after the line has been read.
void dispatch(Loop& loop) {
    if (const Command* command = findCommand(loop.line)) command->action(loop);
    else if (loop.line.size() >= MOVE_LINE_LENGTH) moveLine(loop);
    else unknownCommand(loop);
}

bool readCommand(Loop& loop) {
    switch (loop.input.readLine(loop.line)) {
        case ReadResult::LINE: return true;
        case ReadResult::END: loop.exitCode = 0; break;
        case ReadResult::FAILED: loop.exitCode = 1; break;
    }
    loop.quit = true;
    return false;
}

void print(const char* format, const std::string& text) {
    std::printf(format, text.c_str());
    std::fflush(stdout);
}

int runCommandLoop(Position& position, Searcher& searcher, LineReader& input) {
    Loop loop(position, searcher, input);
    // The root moves of the position as given, as "new" leaves them: some
    // front ends send their first move, or "go", without a "new".
    position.generateMoves();
    while (!loop.quit) {
        playEngineMoves(loop);
        if (!loop.quit && readCommand(loop)) dispatch(loop);
    }
    return loop.exitCode;
}
