// The UCI command loop, for the rest of the run once the xboard loop has read
// the line "uci". A line is split at white space and its first word names the
// command, matched in full:
//
//   uci         id name, id author, the options, uciok
//   debug       passed over
//   isready     readyok
//   setoption   name NAME [value VALUE]; NAME, in any case, one of the
//               options of engine_options.cpp that UCI shows
//   ucinewgame  a new game, as "new" in xboard mode; no output
//   position    startpos | fen FEN, then [moves M1 M2 ...]: the game from
//               scratch; words where "moves" belongs are reported and
//               passed over
//   go          searches the position within the limits the words give
//               (wtime btime winc binc movestogo depth nodes movetime
//               infinite ponder), among the root moves after searchmoves if
//               given, then prints bestmove, with "ponder REPLY" when the
//               line has a second move; depth, nodes and movetime out of
//               range are reported and the nearest value in range is used.
//               The book answers only a go that plays a game: with a clock
//               or a move time, and with none of infinite, depth, nodes,
//               mate, ponder and searchmoves, while UCI_AnalyseMode is off
//   stop        ends the search; nothing when there is none
//   ponderhit   passed over when not pondering
//   quit        ends the program
//   otherwise   info string Unknown command: LINE
//
// Every refusal quotes at most the start of what it refuses (refusal_quote.h).
//
// While a search runs the input is looked at where the search looks at the
// clock: "isready" is answered at once, "ponderhit" turns a ponder search
// (go ponder: the position after the reply the engine expects, searched with
// no deadline and no result until the front end says) into the search of the
// engine's move with its time counted from then, "stop" and "quit" end the
// search, and every other line is carried out after it, in order. With
// UCI_LimitStrength the searches of "go" (but "go infinite") play at UCI_Elo.
//
// The position, the drivers, the book and the move notation are the xboard
// mode's own; only the words and the output differ. No move, hint or result
// line is printed: a UCI front end judges the game itself.
#include "protocol/uci.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "position/position.h"
#include "protocol/clock_commands.h"
#include "protocol/engine_options.h"
#include "protocol/input_watch.h"
#include "protocol/line_input.h"
#include "protocol/main.h"
#include "protocol/move_charge.h"
#include "protocol/refusal_quote.h"
#include "search/clock.h"
#include "search/iterative_deepening.h"
#include "search/search_limits.h"
#include "search/searcher.h"
#include "search/strength.h"

namespace {

// A game as "position" gave it: the start position or a FEN, and the moves
// made from there.
struct Game {
    bool fromStart = true;
    std::string fen;
    std::vector<std::string> moves;
};

struct Uci {
    Uci(Position& position, Searcher& searcher, LineReader& input)
        : position(position), searcher(searcher), input(input), settings(searcher) {}

    Position& position;
    Searcher& searcher;
    LineReader& input;
    EngineSettings settings;
    // The front end's charge per move, learned from the clock that each go
    // gives after a move, as in xboard mode; Move Overhead is the least.
    MoveCharge charge;
    Game game;  // the last game set up without a fault
    // The game as the last go on the clock found it and the move it chose:
    // the next go's clock is a sample of the charge only in the game that
    // move and one reply lead to.
    bool engineMoved = false;
    Game gameBeforeMove;
    std::string engineMove;
    std::string line;
    std::vector<std::string_view> words;
    bool stopped = false;  // a "stop" came during the search
    // A "go ponder" search that no "ponderhit" has yet made the search of
    // the engine's move, and the limits that the hit gives it.
    bool pondering = false;
    SearchLimits ponderLimits;
    int64_t hitTime = 0;
    bool quit = false;
    int exitCode = 0;  // once quit is set
};

void send(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void sendInfo(const std::string& text) {
    std::fputs("info string ", stdout);
    send(text);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A line's words past this many are passed over: no command reads that far
// (the moves of "position" past the history's capacity cannot be made), and a
// list of every word of a long line of short words would take many times the
// line's own memory.
constexpr size_t MAX_WORDS = 2 * HISTORY_CAPACITY;

std::vector<std::string_view> splitWords(std::string_view line, size_t most = MAX_WORDS) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size() && words.size() < most) {
        while (i < line.size() && isBlank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string joinWords(const std::vector<std::string_view>& words, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) {
        if (i > from) text += ' ';
        text += words[i];
    }
    return text;
}

// --- Output of a search -------------------------------------------------

// A side mated at ply p scores p - MATE_SCORE, so the root sees MATE_SCORE - p
// when it mates at ply p (odd) and p - MATE_SCORE when it is mated there (even).
std::string scoreText(int score) {
    if (score > MATE_BOUND) return "mate " + std::to_string((MATE_SCORE - score + 1) / 2);
    if (score < -MATE_BOUND) return "mate " + std::to_string(-((MATE_SCORE + score) / 2));
    return "cp " + std::to_string(score);
}

void printInfo(const Thinking& t) {
    const int64_t nps = t.nodes * 1000 / std::max<int64_t>(t.elapsedMs, 1);
    std::string text = "info depth " + std::to_string(t.depth);
    if (t.multiPV > 0) text += " multipv " + std::to_string(t.multiPV);
    text += " score " + scoreText(t.score) + " time " + std::to_string(t.elapsedMs) + " nodes " +
            std::to_string(t.nodes) + " nps " + std::to_string(nps);
    for (int i = 0; i < t.length && !t.line[i].isNone(); ++i) text += (i == 0 ? " pv " : " ") + t.line[i].toText();
    send(text);
}

// A book move is not searched, but a runner wants a score before every
// bestmove: the static evaluation after the move, from the side to move,
// announced as depth 0.
void printBookMove(Position& position, const Move& move) {
    if (!position.makeMove(move)) return;
    const int score = -position.evaluate();
    position.takeBack();
    printInfo({0, score, 0, 0, &move, 1});
}

// With the reply the engine expects whenever its line has one, as front ends
// that ponder expect (and others pass over).
void sendBestMove(const Move& move, const Move& reply) {
    if (move.isNone()) send("bestmove 0000");
    else if (reply.isNone()) send("bestmove " + move.toText());
    else send("bestmove " + move.toText() + " ponder " + reply.toText());
}

// --- Handlers -------------------------------------------------------------

void onUci(Uci&) {
    send("id name Tolvarin 0.6.2");
    send("id author the Tolvarin authors");
    for (const EngineOption& option : engineOptions()) {
        if (option.shownIn & UCI_PROTOCOL) send(uciOptionLine(option));
    }
    send("uciok");
}

void onDebug(Uci&) {}
void onIsready(Uci&) { send("readyok"); }

// setoption name NAME [value VALUE]: both may hold blanks.
void onSetoption(Uci& uci) {
    const auto& w = uci.words;
    if (w.size() < 3 || w[1] != "name") {
        sendInfo("setoption takes: name NAME value VALUE");
        return;
    }
    const size_t valueAt = std::find(w.begin() + 2, w.end(), "value") - w.begin();
    const std::string name = joinWords(w, 2, valueAt);
    const std::string value = valueAt < w.size() ? joinWords(w, valueAt + 1, w.size()) : "";
    const EngineOption* option = findOption(name, UCI_PROTOCOL);
    if (option == nullptr) {
        sendInfo("No such option: " + quoteRefused(name));
        return;
    }
    const std::optional<int> v = readOptionValue(*option, value, UCI_PROTOCOL);
    if (!v) {
        sendInfo(uciValueRefusal(*option, value));
        return;
    }
    option->set(uci.settings, *v);
    if (!uci.settings.notice.empty()) sendInfo(std::exchange(uci.settings.notice, {}));
}

// Position::reset forgets the iteration timings, which belong to the game:
// "position" keeps them over its set-ups.
class KeptTimings {
public:
    explicit KeptTimings(Searcher& searcher) : searcher(searcher) {
        std::copy(std::begin(searcher.depthTimed), std::end(searcher.depthTimed), timed);
    }
    ~KeptTimings() { std::copy(std::begin(timed), std::end(timed), searcher.depthTimed); }
    KeptTimings(const KeptTimings&) = delete;
    KeptTimings& operator=(const KeptTimings&) = delete;

private:
    Searcher& searcher;
    bool timed[MAX_PLY];
};

// Plays the game's moves as game moves, as xboard mode does (the game-end test
// included, for the same piece-list order); from the first that is not legal
// on, they are reported and dropped.
void playMoves(Uci& uci, Game& game) {
    Position& position = uci.position;
    for (size_t i = 0; i < game.moves.size(); ++i) {
        const int index = Main::lookupMoveLine(position, game.moves[i]);
        if (index < 0 || !Main::hasRoomForGameMove(position) || !position.makeMove(position.moveStack[index])) {
            sendInfo("Illegal move: " + quoteRefused(game.moves[i]));
            game.moves.resize(i);
            return;
        }
        Main::afterGameMove(position);
    }
}

// As "new" or "setboard" then the moves in xboard mode. False on a FEN with a
// fault, which leaves the position set up only in part.
bool setUpGame(Uci& uci, Game& game) {
    uci.position.reset();
    if (!game.fromStart && !uci.position.setFromFen(game.fen, true)) return false;
    uci.position.generateMoves();
    playMoves(uci, game);
    return true;
}

// A FEN has at most this many fields; the set-up reads the first four.
constexpr size_t FEN_FIELDS = 6;

// The words from `from` up to `to` as they stand in the line.
std::string_view lineSpan(const std::vector<std::string_view>& words, size_t from, size_t to) {
    const char* begin = words[from].data();
    return {begin, static_cast<size_t>(words[to - 1].data() + words[to - 1].size() - begin)};
}

// position startpos [moves ...] | position fen FEN [moves ...]. Words
// between the position and "moves" (or the end) are reported and passed over.
void onPosition(Uci& uci) {
    const auto& w = uci.words;
    const bool startpos = w.size() > 1 && w[1] == "startpos";
    if (!startpos && !(w.size() > 1 && w[1] == "fen")) {
        sendInfo("position takes: startpos or fen FEN, then moves");
        return;
    }
    const size_t movesAt = std::find(w.begin() + 2, w.end(), "moves") - w.begin();
    const size_t positionEnd = startpos ? 2 : std::min(movesAt, 2 + FEN_FIELDS);
    if (positionEnd < movesAt) {
        sendInfo(std::string("position takes moves after ") + (startpos ? "startpos" : "the FEN") + ", not \"" +
                 quoteRefused(lineSpan(w, positionEnd, movesAt)) + "\": passed over");
    }
    Game game;
    game.fromStart = startpos;
    if (!startpos) game.fen = joinWords(w, 2, positionEnd);
    for (size_t i = movesAt + 1; i < w.size(); ++i) game.moves.emplace_back(w[i]);
    const KeptTimings timings(uci.searcher);
    if (!setUpGame(uci, game)) {
        sendInfo("Bad FEN!");
        setUpGame(uci, uci.game);  // it was set up without a fault before
        return;
    }
    uci.game = game;
}

void onUcinewgame(Uci& uci) {
    uci.charge.forget();
    uci.engineMoved = false;
    uci.position.reset();
    uci.position.generateMoves();
    uci.game = Game{};
}

// The words of "go": those that take a number, those that stand alone, and
// the moves after searchmoves.
struct GoWords {
    std::optional<int> wtime, btime, winc, binc, movestogo, depth, nodes, movetime;
    bool infinite = false, ponder = false, mate = false, searchMovesGiven = false;
    std::vector<std::string_view> searchMoves;
};

std::optional<int>* numberSlot(GoWords& numbers, std::string_view word) {
    if (word == "wtime") return &numbers.wtime;
    if (word == "btime") return &numbers.btime;
    if (word == "winc") return &numbers.winc;
    if (word == "binc") return &numbers.binc;
    if (word == "movestogo") return &numbers.movestogo;
    if (word == "depth") return &numbers.depth;
    if (word == "nodes") return &numbers.nodes;
    if (word == "movetime") return &numbers.movetime;
    return nullptr;
}

bool isGoWord(std::string_view word) {
    GoWords scratch;
    return numberSlot(scratch, word) != nullptr || word == "infinite" || word == "ponder" || word == "searchmoves" ||
           word == "mate";
}

// The numbers of "go" that must lie in a range: a number outside it gets an
// info string, and the nearest one in range is used, so that a bestmove
// follows (depth 0 or nodes 0 would otherwise mean no limit at all).
struct GoRange {
    std::string_view word;
    int least, most;
};
constexpr int LARGEST_NUMBER = std::numeric_limits<int>::max();
constexpr GoRange GO_RANGES[] = {
    {"depth", 1, SEARCH_PLY_LIMIT},
    {"nodes", 1, LARGEST_NUMBER},
    {"movetime", 1, LARGEST_NUMBER},
};

int inRange(std::string_view word, int value, std::string_view text) {
    for (const GoRange& range : GO_RANGES) {
        if (word != range.word || (value >= range.least && value <= range.most)) continue;
        const int nearest = value < range.least ? range.least : range.most;
        const std::string takes = std::to_string(range.least) +
                                  (range.most == LARGEST_NUMBER ? " or more" : " to " + std::to_string(range.most));
        sendInfo("go " + std::string(word) + " takes " + takes + ", not " + quoteRefused(text) + ": " +
                 std::string(word) + " " + std::to_string(nearest));
        return nearest;
    }
    return value;
}

// Reads the words after "go"; the ones it does not use are reported and passed
// over, with their arguments.
GoWords readGoWords(Uci& uci) {
    GoWords numbers;
    const auto& w = uci.words;
    for (size_t i = 1; i < w.size(); ++i) {
        const std::string_view word = w[i];
        if (word == "infinite") {
            numbers.infinite = true;
        } else if (word == "ponder") {
            numbers.ponder = true;
        } else if (word == "searchmoves") {
            numbers.searchMovesGiven = true;
            while (i + 1 < w.size() && !isGoWord(w[i + 1])) numbers.searchMoves.push_back(w[++i]);
        } else if (std::optional<int>* slot = numberSlot(numbers, word); slot || word == "mate") {
            const std::optional<int> value = i + 1 < w.size() ? readDecimal(w[i + 1]) : std::nullopt;
            if (!value) {
                const bool argument = i + 1 < w.size() && !isGoWord(w[i + 1]);
                const std::string refused = argument ? ", not \"" + quoteRefused(w[++i]) + "\"" : "";
                sendInfo("go " + std::string(word) + " takes a number" + refused);
                continue;
            }
            ++i;
            if (slot) {
                *slot = inRange(word, *value, w[i]);
            } else {
                numbers.mate = true;
                sendInfo("mate is not supported: searching as for a move");
            }
        } else {
            sendInfo("go does not know: " + quoteRefused(word));
        }
    }
    return numbers;
}

// Whether `game` is `before` and two more moves, the first of them `move`.
bool followsByMoveAndReply(const Game& game, const Game& before, const std::string& move) {
    const size_t made = before.moves.size();
    return game.fromStart == before.fromStart && game.fen == before.fen && game.moves.size() == made + 2 &&
           std::equal(before.moves.begin(), before.moves.end(), game.moves.begin()) && game.moves[made] == move;
}

// Some front ends send both clocks at zero with a depth whatever their clock
// shows (Knights: "go depth 8 wtime 0 btime 0"). Both clocks at zero and no
// increment, beside another limit, are read as no clock, as other engines
// read them; a zero clock alone is still a clock, answered at once.
bool clockIsBlank(const GoWords& go) {
    const bool zero = go.wtime.value_or(0) == 0 && go.btime.value_or(0) == 0 && go.winc.value_or(0) == 0 &&
                      go.binc.value_or(0) == 0;
    return zero && (go.depth || go.nodes || go.movetime);
}

// The engine's own clock is read for the charge too: a sample only when this
// go follows the engine's last move on the clock by one reply (so the clock
// is the same side's). One engine playing both colours, positions out of
// sequence or a new game without ucinewgame leave no sample.
SearchLimits limitsOf(Uci& uci, const GoWords& go) {
    SearchLimits limits;
    const bool white = uci.position.sideToMove == WHITE;
    const std::optional<int> timeLeft = clockIsBlank(go) ? std::nullopt : white ? go.wtime : go.btime;
    if (timeLeft && uci.engineMoved && followsByMoveAndReply(uci.game, uci.gameBeforeMove, uci.engineMove)) {
        uci.charge.clockRead(*timeLeft);
    } else {
        uci.charge.clockSet();
    }
    if (timeLeft) {
        limits.clock = true;
        limits.timeLeft = *timeLeft;
        limits.increment = (white ? go.winc : go.binc).value_or(0);
        if (go.movestogo && *go.movestogo > 0) limits.movesToGo = *go.movestogo;
        const int overhead = uci.settings.moveOverhead;
        limits.charge = std::max(MoveCharge::bounded(uci.charge.value(), *timeLeft), overhead);
        limits.typicalCharge = std::max(MoveCharge::bounded(uci.charge.typical(), *timeLeft), overhead);
    }
    limits.reserve = uci.settings.moveOverhead;
    limits.depth = go.depth.value_or(0);
    if (go.nodes) limits.nodes = std::max(*go.nodes, 0);
    if (go.movetime) limits.moveTime = std::max(*go.movetime, 0);
    limits.infinite = go.infinite;
    limits.strength = go.infinite ? 0 : uci.settings.strength();
    limits.ponder = go.ponder;
    return limits;
}

// A go that plays a game, on a clock or a move time; every other go is
// analysis, which the book would leave with nothing to show.
bool bookMayAnswer(const GoWords& go) {
    const bool playing = go.wtime || go.btime || go.movetime;
    return playing && !go.infinite && !go.depth && !go.nodes && !go.mate && !go.ponder && !go.searchMovesGiven;
}

// searchmoves: the root searches only the legal moves named, each in its
// coordinate text; the others are passed over. Naming none leaves nothing
// to search.
void restrictRootMoves(Uci& uci, const GoWords& go) {
    RootFilter& filter = uci.searcher.rootFilter;
    filter.clear();
    if (!go.searchMovesGiven) return;
    Position& position = uci.position;
    RootFilter named;
    for (std::string_view text : go.searchMoves) {
        const int index = Main::findLegalRootMove(position, text);
        if (index < 0) sendInfo("searchmoves: " + quoteRefused(text) + " is not a legal move here, passed over");
        else named.exclude(position.moveStack[index]);
    }
    for (int i = 0; i < position.rootMoveCount(); ++i) {
        if (!named.excludes(position.moveStack[i])) filter.exclude(position.moveStack[i]);
    }
}

std::string_view firstWord(const std::string& line) {
    const auto words = splitWords(line, 1);
    return words.empty() ? std::string_view{} : words[0];
}

// The ponder search becomes the search of the engine's move, its time
// counted from now; a ponderhit at any other time is passed over.
void ponderHit(Uci& uci) {
    if (!uci.pondering) return;
    uci.pondering = false;
    uci.hitTime = Clock::nowMs();
    uci.searcher.ponderHit(uci.ponderLimits);
}

LineAction duringSearch(void* context, const std::string& line) {
    Uci& uci = *static_cast<Uci*>(context);
    const std::string_view command = firstWord(line);
    if (command == "isready") {
        send("readyok");
        return LineAction::ANSWERED;
    }
    if (command == "ponderhit") {
        ponderHit(uci);
        return LineAction::ANSWERED;
    }
    if (command == "stop") {
        uci.stopped = true;
        return LineAction::STOP;
    }
    if (command == "quit") {
        uci.quit = true;
        return LineAction::STOP;
    }
    return LineAction::KEEP;
}

void search(Uci& uci, const SearchLimits& limits, bool bookMayAnswer) {
    uci.stopped = false;
    uci.searcher.stopSearch = false;  // a book move leaves it as it was
    Main::bookEnabled = uci.settings.ownBook && uci.game.fromStart && bookMayAnswer;
    {
        InputWatch watch(uci.searcher, uci.input, duringSearch, &uci);
        uci.searcher.searchWith(true, limits, uci.position);
    }
    if (uci.searcher.bookMove) printBookMove(uci.position, uci.searcher.bestMove());
    // A stop in the first iteration leaves no searched move: that iteration,
    // a few milliseconds at most, is then searched to its end.
    if (uci.searcher.stopSearch && uci.searcher.iterationDepth == 1 && !uci.quit)
        uci.searcher.searchFixedDepth(true, 1, uci.position);
}

// After an infinite search that ended by itself the result waits for "stop";
// after a ponder search that did, for "stop" or "ponderhit". The lines other
// than "isready" and "ponderhit" that come before it are held for after the
// result.
void waitForStop(Uci& uci, std::vector<std::string>& held) {
    std::string line;
    while (true) {
        switch (uci.input.readLine(line)) {
            case ReadResult::LINE: break;
            case ReadResult::END: uci.quit = true; return;
            case ReadResult::FAILED: uci.quit = true; uci.exitCode = 1; return;
        }
        const std::string_view command = firstWord(line);
        if (command == "stop") return;
        if (command == "quit") {
            uci.quit = true;
            return;
        }
        if (command == "ponderhit" && uci.pondering) {
            ponderHit(uci);
            return;
        }
        if (command == "isready") send("readyok");
        else if (command != "ponderhit") held.push_back(line);
    }
}

void dispatch(Uci& uci);

void onGo(Uci& uci) {
    const GoWords go = readGoWords(uci);
    const SearchLimits limits = limitsOf(uci, go);
    restrictRootMoves(uci, go);
    uci.pondering = go.ponder;
    uci.ponderLimits = limits;
    uci.hitTime = Clock::nowMs();
    search(uci, limits, bookMayAnswer(go) && !uci.settings.analyseMode);
    const int64_t searched = Clock::nowMs();
    std::vector<std::string> held;
    if ((go.infinite || uci.pondering) && !uci.stopped && !uci.quit) waitForStop(uci, held);
    // Only a move the engine was to play says what the front end charges: a
    // ponder search that no hit made one is not, and one that it did thought
    // from the hit on (or not at all, when the hit came after its end).
    uci.engineMoved = limits.clock && !uci.pondering;
    if (uci.engineMoved) {
        const int64_t thinking = (uci.hitTime > searched ? Clock::nowMs() : searched) - uci.hitTime;
        uci.charge.engineMoved(limits.timeLeft, limits.increment, thinking);
        uci.gameBeforeMove = uci.game;
        // No move (the side to move is mated or stalemated) has no text.
        const Move move = uci.searcher.bestMove();
        uci.engineMove = move.isNone() ? std::string() : move.toText();
    }
    uci.pondering = false;
    if (uci.quit) return;
    sendBestMove(uci.searcher.bestMove(), uci.searcher.ponderMove());
    for (std::string& line : held) {
        if (uci.quit) return;
        uci.line = std::move(line);
        dispatch(uci);
    }
}

void onStop(Uci&) {}
void onPonderhit(Uci&) {}
void onQuit(Uci& uci) { uci.quit = true; }

struct Command {
    std::string_view word;
    void (*action)(Uci&);
};

// clang-format off
constexpr Command COMMANDS[] = {
    {"uci",        onUci},
    {"debug",      onDebug},
    {"isready",    onIsready},
    {"setoption",  onSetoption},
    {"ucinewgame", onUcinewgame},
    {"position",   onPosition},
    {"go",         onGo},
    {"stop",       onStop},
    {"ponderhit",  onPonderhit},
    {"quit",       onQuit},
};
// clang-format on

// A line of white space only is passed over.
void dispatch(Uci& uci) {
    uci.words = splitWords(uci.line);
    if (uci.words.empty()) return;
    for (const Command& command : COMMANDS) {
        if (uci.words[0] == command.word) {
            command.action(uci);
            return;
        }
    }
    sendInfo("Unknown command: " + quoteRefused(uci.line));
}

}  // namespace

int runUciLoop(Position& position, Searcher& searcher, LineReader& input) {
    Uci uci(position, searcher, input);
    searcher.thinkingPrinter = printInfo;
    onUci(uci);
    onUcinewgame(uci);
    while (!uci.quit) {
        switch (input.readLine(uci.line)) {
            case ReadResult::LINE: break;
            case ReadResult::END: return 0;
            case ReadResult::FAILED: return 1;
        }
        dispatch(uci);
    }
    return uci.exitCode;
}
