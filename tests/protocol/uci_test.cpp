// The UCI mode run in this process on the drivers' test clock: the limits
// that "go" sets, the game that "position" sets up, and what lines arriving
// during a search do. Beside them, the fixed-depth searches of the real
// program in both modes side by side.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book/book_candidates.h"
#include "protocol/command_loop.h"
#include "protocol/line_input.h"
#include "protocol/main.h"
#include "search/clock.h"
#include "support/test_support.h"

namespace {

constexpr const char* MIDDLEGAME = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";
constexpr const char* MIDDLEGAME_BLACK = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 b - - 0 10";
constexpr const char* MATE_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";

// --- The command loop in this process -------------------------------------

// The lines of a script, handed out one per read.
std::vector<std::string> scriptLines;
size_t nextLine = 0;

ssize_t readScript(int, void* buffer, size_t size) {
    if (nextLine >= scriptLines.size()) return 0;
    const std::string text = scriptLines[nextLine++] + "\n";
    const size_t length = std::min(size, text.size());
    std::memcpy(buffer, text.data(), length);
    return static_cast<ssize_t>(length);
}

int64_t clockMs = 0;
int64_t tickingClock() { return ++clockMs; }  // one ms per reading
int64_t frozenClock() { return 0; }
// One ms per 8 nodes of the watched search, however often it is read.
const Searcher* watched = nullptr;
int64_t nodeClock() { return watched->nodes / 8; }

enum class Input {
    BETWEEN_COMMANDS,  // the searches never find a line waiting
    WAITING,           // every line waits from the start, for the searches too
};

// Runs the command loop on `commands` and returns what it printed. The
// descriptor only answers the searches' polls: one never written finds
// nothing waiting, /dev/null always something.
std::string runLoop(Board& board, const std::string& commands, Input input = Input::BETWEEN_COMMANDS) {
    scriptLines = splitLines(commands);
    nextLine = 0;
    int idle[2] = {-1, -1};
    EXPECT_EQ(pipe(idle), 0);
    FILE* ready = std::fopen("/dev/null", "r");
    LineReader reader(input == Input::WAITING ? fileno(ready) : idle[0], stderr, readScript);
    testing::internal::CaptureStdout();
    runCommandLoop(board.position, board.searcher, reader);
    const std::string out = testing::internal::GetCapturedStdout();
    close(idle[0]);
    close(idle[1]);
    std::fclose(ready);
    return out;
}

std::vector<std::string> linesStarting(const std::string& out, const std::string& word) {
    std::vector<std::string> found;
    for (const std::string& line : splitLines(out)) {
        if (line.starts_with(word)) found.push_back(line);
    }
    return found;
}

// The bestmove line that follows an info line: its first move, with the
// second as the reply to ponder on when the line has one.
std::string bestmoveOf(const std::string& info) {
    const auto w = words(info);  // info depth D score KIND S time MS nodes N nps X pv M1 M2 ...
    return "bestmove " + w.at(13) + (w.size() > 14 ? " ponder " + w[14] : "");
}

class UciTest : public testing::Test {
protected:
    void SetUp() override {
        clockMs = 0;
        Clock::setSource(tickingClock);
    }
    void TearDown() override {
        Clock::setSource(nullptr);
        Main::bookEnabled = true;
    }
};

// --- go on the clock ---------------------------------------------------------

// One iteration's numbers from either mode's thinking line: depth, score,
// time in centiseconds, nodes and the moves.
std::vector<std::string> xboardThinking(const std::string& line) { return words(line); }

std::vector<std::string> uciThinking(const std::string& line) {
    const auto w = words(line);  // info depth D score cp S time MS nodes N nps X pv ...
    if (w.size() < 11 || w[3] != "score" || w[4] != "cp") return w;
    std::vector<std::string> fields = {w[2], w[5], std::to_string(std::stoll(w[7]) / 10), w[9]};
    for (size_t i = 13; i < w.size(); ++i) fields.push_back(w[i]);
    return fields;
}

struct ClockCase {
    const char* fen;
    const char* xboardClock;  // the xboard commands before "go"
    const char* go;           // the UCI go for the same numbers
};

// The UCI search also reads the clock to look at its input, so the test
// clock goes by the nodes searched. The xboard scripts learn no charge per
// move and keep 300 ms back; the UCI ones set Move Overhead to that: the
// cases are those where the charge does not shrink the budget.
TEST_F(UciTest, GoOnTheClockSearchesAsTheXboardClockCommands) {
    Clock::setSource(nodeClock);
    const ClockCase cases[] = {
        {MIDDLEGAME, "level 40 5 0\ntime 30000", "go wtime 300000 btime 7 movestogo 40"},
        {MIDDLEGAME, "level 0 2 3\ntime 12000", "go wtime 120000 winc 3000 btime 60000 binc 0"},
        {MIDDLEGAME_BLACK, "level 0 1:30 0\ntime 9000", "go wtime 1000 btime 90000"},
        {MIDDLEGAME_BLACK, "level 10 1 1\ntime 400", "go wtime 1000 btime 4000 movestogo 10 binc 1000"},
        {MIDDLEGAME, "level 0 0:01 1\ntime 50", "go wtime 500 btime 500 winc 1000"},  // a ceiling below zero
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.go);
        auto xboard = boardFromFen(c.fen);
        watched = &xboard->searcher;
        const std::string xboardOut =
            runLoop(*xboard, std::string("force\nsetboard ") + c.fen + "\n" + c.xboardClock + "\ngo\n");
        auto uci = boardFromFen(c.fen);
        watched = &uci->searcher;
        const std::string uciOut = runLoop(
            *uci, std::string("uci\nsetoption name Move Overhead value 300\nposition fen ") + c.fen + "\n" + c.go + "\n");

        const Searcher& x = xboard->searcher;
        const Searcher& u = uci->searcher;
        EXPECT_EQ(u.stopTime - u.startTime, x.stopTime - x.startTime) << "budget";
        EXPECT_EQ(u.ceilingTime - u.startTime, x.ceilingTime - x.startTime) << "ceiling";
        const auto xLines = splitLines(xboardOut);
        const auto uLines = linesStarting(uciOut, "info depth");
        ASSERT_EQ(uLines.size() + 1, xLines.size()) << xboardOut << uciOut;  // and the xboard move line
        for (size_t i = 0; i < uLines.size(); ++i) EXPECT_EQ(uciThinking(uLines[i]), xboardThinking(xLines[i]));
        const std::string best = linesStarting(uciOut, "bestmove").at(0);
        EXPECT_EQ(words(best).at(1), x.bestMove().toText());
        EXPECT_EQ(best, bestmoveOf(uLines.back()));
    }
}

TEST_F(UciTest, MoveOverheadIsTheReserveOfTheCeiling) {
    const std::pair<const char*, int64_t> cases[] = {
        {"", 9688},  // the default, 10 ms, or a 32nd of the clock when that is more
        {"setoption name Move Overhead value 1000\n", 9000},
        {"setoption name Move Overhead value 0\n", 9688},
        {"setoption name Move Overhead value 5000\n", 5000},
        {"setoption name Move Overhead value 5001\n", 9688},  // refused
    };
    for (const auto& [option, ceiling] : cases) {
        auto board = startBoard();
        runLoop(*board, std::string("uci\n") + option + "position fen " + MATE_IN_ONE + "\ngo wtime 10000 btime 10\n");
        EXPECT_EQ(board->searcher.ceilingTime - board->searcher.startTime, ceiling) << option;
    }
}

// The engine's move at depth 1 after `moves` from the middlegame, and the
// first legal reply to it there.
std::string depthOneMove(const std::string& moves) {
    auto board = boardFromFen(MIDDLEGAME);
    playMoves(board->position, moves);
    board->searcher.searchFixedDepth(false, 1, board->position);
    return board->searcher.bestMove().toText();
}

std::string firstReply(const std::string& moves) {
    auto board = boardFromFen(MIDDLEGAME);
    playMoves(board->position, moves);
    Position& position = board->position;
    for (int i = 0; i < position.rootMoveCount(); ++i) {
        if (position.makeMove(position.moveStack[i])) return position.moveStack[i].toText();
    }
    return "";
}

// On a frozen clock the engine's moves take no time: how far its clock falls
// from one go to the next is all charge. Each go searches depth 1 on White's
// clock (Black's is 30 s). The last go's budget and ceiling show what was
// learned: with Move Overhead alone, 10 ms, they are 600 and 17438 ms at 18 s.
TEST_F(UciTest, ChargePerMoveIsLearnedOnlyFromTheEngineSideOfOneGame) {
    Clock::setSource(frozenClock);
    const auto position = [](const std::string& moves) {
        return std::string("position fen ") + MIDDLEGAME + (moves.empty() ? "" : " moves " + moves) + "\n";
    };
    const auto go = [](int ms, const std::string& more = "") {
        return "go wtime " + std::to_string(ms) + " btime 30000" + more + " depth 1\n";
    };
    const std::string move = depthOneMove(""), reply = firstReply(move);
    const std::string answered = move + " " + reply;
    const std::string next = answered + " " + depthOneMove(answered) + " " + firstReply(answered + " " + depthOneMove(answered));
    const std::string start = position("") + go(20000);
    struct {
        const char* name;
        std::string script;
        int64_t budget, ceiling;
    } const cases[] = {
        // 2000 ms charged: the ceiling keeps it, and with 60 moves of it more
        // than the clock holds the budget is at its floor, a 64th of the clock.
        {"the move and a reply", start + position(answered) + go(18000), 281, 16000},
        {"Move Overhead the least", "setoption name Move Overhead value 2500\n" + start + position(answered) + go(18000),
         281, 15500},
        // No sample: the same position again; one engine playing both sides
        // (its last move was Black's); a clock that rose; a new game; a go
        // without the clock between.
        {"out of sequence", start + position("") + go(18000), 600, 17438},
        {"one engine, both sides",
         start + position(move) + go(19000) + position(move + " " + depthOneMove(move)) + go(18000), 600, 17438},
        {"a clock that rose", position("") + go(17000) + position(answered) + go(18000), 600, 17438},
        {"ucinewgame", start + "ucinewgame\n" + position(answered) + go(18000), 600, 17438},
        {"no clock between", start + position("") + "go depth 1\n" + position(answered) + go(18000), 600, 17438},
        // A fall that no move explains: more than a quarter of the clock, an
        // increment announced and not given.
        {"a fall of 16 s", position("") + go(34000) + position(answered) + go(18000), 600, 17438},
        {"a hostile increment", position("") + go(20000, " winc 2147483647") + position(answered) + go(18000), 600,
         17438},
        // 4 s learned at 20 s, and 1 s after it: the charge is at most a
        // quarter of the 15 s left.
        {"bounded", start + position(answered) + go(16000) + position(next) + go(15000), 234, 11250},
    };
    for (const auto& c : cases) {
        auto board = startBoard();
        runLoop(*board, "uci\n" + c.script);
        const Searcher& s = board->searcher;
        EXPECT_EQ(s.stopTime - s.startTime, c.budget) << c.name;
        EXPECT_EQ(s.ceilingTime - s.startTime, c.ceiling) << c.name;
    }
}

TEST_F(UciTest, NodesStopTheSearchAtTheFirstLookPastThem) {
    Clock::setSource(frozenClock);
    auto board = startBoard();
    const std::string out = runLoop(*board, std::string("uci\nposition fen ") + MIDDLEGAME + "\ngo nodes 3000\n");
    const Searcher& s = board->searcher;
    // The clock is looked at in the nodes counted 2048 to 3071 (of every
    // 8192), here at nearly every one.
    EXPECT_TRUE(s.stopSearch);
    EXPECT_GE(s.nodes, 3000);
    EXPECT_LT(s.nodes, 3000 + 64);
    const auto info = linesStarting(out, "info depth");
    ASSERT_FALSE(info.empty());
    EXPECT_LT(std::stoll(words(info.back())[9]), 3000);
    EXPECT_EQ(linesStarting(out, "bestmove").at(0), bestmoveOf(info.back()));

    // The first iteration is never cut by a limit.
    auto again = startBoard();
    const std::string first = runLoop(*again, std::string("uci\nposition fen ") + MIDDLEGAME + "\ngo nodes 0\n");
    EXPECT_EQ(linesStarting(first, "info depth").size(), 1u);
}

TEST_F(UciTest, MoveTimeIsAHardDeadlineThatIterationsRunInto) {
    for (const auto& [go, budget, ceiling] : {std::tuple{"go movetime 2000", int64_t{-1}, int64_t{2000}},
                                               std::tuple{"go movetime 1500 wtime 90000", int64_t{3000}, int64_t{1500}},
                                               std::tuple{"go movetime 1", int64_t{-1}, int64_t{1}}}) {
        auto board = startBoard();
        const std::string out = runLoop(*board, std::string("uci\nposition fen ") + MIDDLEGAME + "\n" + go + "\n");
        const Searcher& s = board->searcher;
        EXPECT_EQ(s.ceilingTime - s.startTime, ceiling) << go;
        if (budget >= 0) EXPECT_EQ(s.stopTime - s.startTime, budget) << go;
        else EXPECT_GT(s.stopTime - s.startTime, int64_t{1} << 40) << go;
        const auto info = linesStarting(out, "info depth");
        ASSERT_FALSE(info.empty());
        if (ceiling == 1) {
            EXPECT_EQ(info.size(), 1u) << "the first iteration is never cut";
        } else {
            EXPECT_LE(std::stoll(words(info.back())[7]), ceiling);
            // No iteration is declined for its expected length: the deadline cuts one.
            if (budget < 0) {
                EXPECT_TRUE(s.stopSearch) << go;
            }
        }
        EXPECT_EQ(linesStarting(out, "bestmove").at(0), bestmoveOf(info.back()));
    }
}

// A depth alone is the fixed-depth driver (every depth, mate or not); with
// another limit it caps the iterations, and that limit still ends the search.
// The test clock counts 8 nodes a millisecond.
TEST_F(UciTest, DepthCapsTheIterationsAndTheOtherLimitsStillHold) {
    Clock::setSource(nodeClock);
    struct {
        const char* fen;
        const char* go;
        size_t iterations;  // 0: the other limit ended the search before the depth
        int64_t ceiling;    // -1: none
        int64_t nodes;      // -1: no limit
    } const cases[] = {
        {MATE_IN_ONE, "go depth 3", 3, -1, -1},
        {MATE_IN_ONE, "go depth 3 wtime 60000", 2, 58125, -1},  // the timed driver stops at the mate
        {MIDDLEGAME, "go depth 2 wtime 600000", 2, 581250, -1},
        {MIDDLEGAME, "go depth 30 movetime 200", 0, 200, -1},
        {MIDDLEGAME, "go nodes 3000 depth 30", 0, -1, 3000},
        {MIDDLEGAME, "go depth 30 wtime 300 btime 300", 0, 290, -1},  // a budget of 4 ms
        // Both clocks blank beside another limit: no clock (Knights sends these).
        {MIDDLEGAME, "go depth 3 wtime 0 btime 0", 3, -1, -1},
        {MIDDLEGAME, "go nodes 3000 wtime 0 btime 0 winc 0 binc 0", 0, -1, 3000},
        // A zero clock alone, or only one side's, is a clock: the first iteration alone.
        {MIDDLEGAME, "go wtime 0 btime 0", 1, -1, -1},
        {MIDDLEGAME, "go depth 3 wtime 0 btime 5000", 1, -1, -1},
    };
    for (const auto& c : cases) {
        auto board = boardFromFen(c.fen);
        watched = &board->searcher;
        const std::string out = runLoop(*board, std::string("uci\nposition fen ") + c.fen + "\n" + c.go + "\n");
        const Searcher& s = board->searcher;
        const auto info = linesStarting(out, "info depth");
        if (c.iterations > 0) {
            EXPECT_EQ(info.size(), c.iterations) << c.go;
        } else {
            EXPECT_LT(info.size(), 8u) << c.go;
            if (c.ceiling >= 0) {
                EXPECT_LE(s.nodes / 8, c.ceiling + 128) << c.go;
            }
        }
        if (c.ceiling >= 0) {
            EXPECT_EQ(s.ceilingTime - s.startTime, c.ceiling) << c.go;
        }
        if (c.nodes >= 0) {
            EXPECT_LT(s.nodes, c.nodes + 64) << c.go;
        }
    }
}

// A number out of range is refused and the nearest one in range searched, so
// that a bestmove follows: depth 0 or nodes 0 would otherwise mean no limit.
TEST_F(UciTest, GoNumbersOutOfRangeAreRefusedAndTheNearestUsed) {
    constexpr const char* MATED = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
    struct Case {
        const char* fen;
        const char* go;
        const char* refusal;
        size_t iterations;
    };
    const Case cases[] = {
        {MIDDLEGAME, "go depth 0", "go depth takes 1 to 63, not 0: depth 1", 1},
        {MIDDLEGAME, "go depth -1", "go depth takes 1 to 63, not -1: depth 1", 1},
        {MATED, "go depth 200", "go depth takes 1 to 63, not 200: depth 63", 63},
        {MIDDLEGAME, "go nodes 0", "go nodes takes 1 or more, not 0: nodes 1", 1},
        {MIDDLEGAME, "go movetime -5", "go movetime takes 1 or more, not -5: movetime 1", 1},
        {MIDDLEGAME, "go depth 99999999999", "go depth takes 1 to 63, not 99999999999: depth 63", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.go);
        auto board = startBoard();
        // The last case is only parsed: its search would take for ever.
        const std::string go = c.iterations > 0 ? c.go : std::string(c.go) + " depth 1";
        const std::string out = runLoop(*board, std::string("uci\nposition fen ") + c.fen + "\n" + go + "\n");
        const auto refusals = linesStarting(out, "info string");
        ASSERT_EQ(refusals.size(), 1u) << out;
        EXPECT_EQ(refusals[0], std::string("info string ") + c.refusal);
        if (c.iterations == 0) continue;
        EXPECT_EQ(linesStarting(out, "info depth").size(), c.iterations);
        EXPECT_EQ(linesStarting(out, "bestmove").size(), 1u);
    }
}

// The search ends by itself at the mate; the result waits for the stop, and
// the lines before it other than isready are carried out after it.
TEST_F(UciTest, InfiniteWaitsForStop) {
    auto board = startBoard();
    const std::string out = runLoop(*board, std::string("uci\nposition fen ") + MATE_IN_ONE +
                                                "\ngo infinite\nisready\nposition startpos moves e2e4\nstop\n");
    const auto all = splitLines(out);
    const auto readyAt = std::find(all.begin(), all.end(), "readyok");
    ASSERT_NE(readyAt, all.end());
    const auto uciokAt = std::find(all.begin(), all.end(), "uciok");
    EXPECT_EQ(readyAt - uciokAt, 1 + 2) << out;  // after the handshake and both iterations
    EXPECT_EQ(*(readyAt + 1), "bestmove d1d8");
    EXPECT_EQ(board->position.gamePly, 1);

    auto quitting = startBoard();
    const std::string quit =
        runLoop(*quitting, std::string("uci\nposition fen ") + MATE_IN_ONE + "\ngo infinite\nquit\n");
    EXPECT_TRUE(linesStarting(quit, "bestmove").empty());
}

// A ponder search that ends by itself (the mate, or its depth) gives no result
// until the front end says: "ponderhit" makes it the engine's move, "stop"
// ends the pondering; either way the bestmove comes then, with the reply to
// ponder on when its line has one. Lines before it wait until after it.
TEST_F(UciTest, PonderGivesTheMoveOnlyAtTheHitOrTheStop) {
    struct Case {
        const char* fen;
        const char* go;
        const char* then;
        const char* bestmove;
    };
    const Case cases[] = {
        {MATE_IN_ONE, "go ponder wtime 60000 btime 60000", "ponderhit", "bestmove d1d8"},
        {MATE_IN_ONE, "go ponder wtime 60000 btime 60000", "stop", "bestmove d1d8"},
        {MIDDLEGAME, "go ponder depth 3", "stop", "bestmove c3d5 ponder e7d8"},
        {MIDDLEGAME, "go ponder depth 3 wtime 1000 btime 1000", "ponderhit", "bestmove c3d5 ponder e7d8"},
    };
    for (const Case& c : cases) {
        auto board = startBoard();
        const std::string out = runLoop(*board, std::string("uci\nposition fen ") + c.fen + "\n" + c.go +
                                                    "\nisready\nposition startpos moves e2e4\n" + c.then + "\n");
        const auto all = splitLines(out);
        const auto readyAt = std::find(all.begin(), all.end(), "readyok");
        ASSERT_NE(readyAt, all.end()) << out;
        ASSERT_NE(readyAt + 1, all.end()) << out;
        EXPECT_EQ(*(readyAt + 1), c.bestmove) << c.go << " " << c.then;
        EXPECT_EQ(linesStarting(out, "bestmove").size(), 1u) << out;
        EXPECT_EQ(board->position.gamePly, 1) << "the held position follows the result";
    }
}

// Every line waits from the start, so the search meets them at its first
// look at the input, in its root node.
TEST_F(UciTest, LinesDuringTheSearch) {
    auto board = startBoard();
    const std::string out =
        runLoop(*board, std::string("uci\nposition fen ") + MIDDLEGAME + "\ngo depth 6\nisready\nponderhit\n" +
                            "setoption name OwnBook value false\nposition startpos moves e2e4\ngo depth 1\nstop\n",
                Input::WAITING);
    const auto after = splitLines(out.substr(out.find("uciok\n") + 6));
    ASSERT_GE(after.size(), 5u) << out;
    EXPECT_EQ(after[0], "readyok");
    // Stopped in its first iteration, the search completes that one.
    EXPECT_EQ(words(after[1])[1], "depth");
    EXPECT_EQ(words(after[1])[2], "1");
    EXPECT_EQ(after[2], "bestmove c3d5");
    // The kept lines follow in order: the option, the position, then its own
    // search, which the end of the input stops in turn.
    EXPECT_EQ(words(after[3])[13], "d7d5") << after[3];
    EXPECT_EQ(after[4], "bestmove d7d5");
    EXPECT_EQ(after.size(), 5u);
    EXPECT_EQ(board->position.gamePly, 1);

    auto quitting = startBoard();
    const std::string quit = runLoop(
        *quitting, std::string("uci\nposition fen ") + MIDDLEGAME + "\ngo infinite\nquit\nisready\n", Input::WAITING);
    EXPECT_EQ(quit.substr(quit.find("uciok\n") + 6), "");
}

// --- position ----------------------------------------------------------------

struct PositionCase {
    const char* commands;
    const char* fen;    // the expected game: from this FEN (nullptr: the start position) ...
    const char* moves;  // ... with these moves
    const char* output;
};

void expectSameGame(Position& a, Position& b) {
    EXPECT_TRUE(std::equal(std::begin(a.color), std::end(a.color), std::begin(b.color)));
    EXPECT_TRUE(std::equal(std::begin(a.piece), std::end(a.piece), std::begin(b.piece)));
    EXPECT_EQ(a.sideToMove, b.sideToMove);
    EXPECT_EQ(a.castleRights, b.castleRights);
    EXPECT_EQ(a.epSquare, b.epSquare);
    EXPECT_EQ(a.fiftyCount, b.fiftyCount);
    ASSERT_EQ(a.gamePly, b.gamePly);
    for (int i = 0; i < a.gamePly; ++i) EXPECT_EQ(a.undoStack[i].toText(), b.undoStack[i].toText());
    EXPECT_EQ(a.repetitionCount(), b.repetitionCount());
}

TEST_F(UciTest, PositionSetsUpTheGameFromScratch) {
    const char* const KNIGHTS = "6k1/6n1/8/8/8/8/3Q4/6NK w - - 0 1";
    const PositionCase cases[] = {
        {"position startpos moves e2e4 e7e5 g1f3", nullptr, "e2e4 e7e5 g1f3", ""},
        {"position startpos moves d2d4\nposition fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1 e8c8",
         "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1 e8c8", ""},
        // The fifty-move count and the repetitions count the moves given.
        {"position fen 6k1/6n1/8/8/8/8/3Q4/6NK w - - 0 1 moves g1f3 g7e6 f3g1 e6g7 g1f3", KNIGHTS,
         "g1f3 g7e6 f3g1 e6g7 g1f3", ""},
        {"   position   startpos   moves   e2e4  ", nullptr, "e2e4", ""},
        {"position startpos moves", nullptr, "", ""},
        // An illegal move: the ones before it stay made.
        {"position startpos moves e2e4 e2e4 d2d4", nullptr, "e2e4", "info string Illegal move: e2e4\n"},
        {"position startpos moves e2e4 zz", nullptr, "e2e4", "info string Illegal move: zz\n"},
        // A bad FEN: the game stays as it was, history and all.
        {"position startpos moves e2e4 e7e5\nposition fen 6k1/8/8/8/8/8/8/8 w - - 0 1", nullptr, "e2e4 e7e5",
         "info string Bad FEN!\n"},
        {"position fen 6k1/6n1/8/8/8/8/3Q4/6NK w - - 0 1 moves g1f3 g7e6 f3g1\n"
         "position fen rnbqkbnr/pppppppp1/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4",
         KNIGHTS, "g1f3 g7e6 f3g1", "info string Bad FEN!\n"},
        {"position startpos moves c2c4\nposition fen", nullptr, "c2c4", "info string Bad FEN!\n"},
        // Words where "moves" belongs are passed over; a FEN's six fields are
        // the set-up's to judge.
        {"position startpos garbage", nullptr, "",
         "info string position takes moves after startpos, not \"garbage\": passed over\n"},
        {"position startpos x  y moves e2e4", nullptr, "e2e4",
         "info string position takes moves after startpos, not \"x  y\": passed over\n"},
        {"position fen 6k1/6n1/8/8/8/8/3Q4/6NK w - - 0 1 extra moves g1f3", KNIGHTS, "g1f3",
         "info string position takes moves after the FEN, not \"extra\": passed over\n"},
        {"position fen 6k1/6n1/8/8/8/8/3Q4/6NK w - - extra moves g1f3", KNIGHTS, "g1f3", ""},
        {"position startpos moves c2c4\nposition\nposition sideways", nullptr, "c2c4",
         "info string position takes: startpos or fen FEN, then moves\n"
         "info string position takes: startpos or fen FEN, then moves\n"},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.commands);
        auto board = boardFromFen(MIDDLEGAME);
        const std::string out = runLoop(*board, std::string("uci\n") + c.commands + "\n");
        EXPECT_EQ(out.substr(out.find("uciok\n") + 6), c.output);
        auto expected = c.fen ? boardFromFen(c.fen) : startBoard();
        playMoves(expected->position, c.moves);
        expectSameGame(board->position, expected->position);
    }
}

TEST_F(UciTest, BookPlaysAfterStartposMovesOnly) {
    const std::string moves = "e2e4 e7e5 g1f3";
    auto board = startBoard();
    const std::string out =
        runLoop(*board, "uci\nposition startpos moves " + moves + "\ngo wtime 60000 btime 60000\n");
    auto reference = startBoard();
    playMoves(reference->position, moves);
    const BookCandidates candidates = collectBookCandidates(reference->position);
    std::vector<std::string> bookMoves;
    for (int i = 0; i < candidates.size; ++i)
        bookMoves.push_back(reference->position.moveStack[candidates.entries[i].moveIndex].toText());
    const std::string played = linesStarting(out, "bestmove").at(0).substr(9);
    EXPECT_NE(std::find(bookMoves.begin(), bookMoves.end(), played), bookMoves.end());
    // Not searched, and announced as depth 0 with the static evaluation that a
    // search would find after the move (made as the search makes it), from
    // the side to move.
    Position& root = reference->position;
    ASSERT_TRUE(root.makeMove(root.moveStack[Main::lookupMoveLine(root, played)]));
    const int score = -root.evaluate();
    EXPECT_EQ(linesStarting(out, "info"), std::vector<std::string>{"info depth 0 score cp " + std::to_string(score) +
                                                                    " time 0 nodes 0 nps 0 pv " + played});

    for (const char* off : {"setoption name OwnBook value false\nposition startpos moves e2e4 e7e5 g1f3\n",
                            "position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2\n"}) {
        auto searched = startBoard();
        const std::string outOff = runLoop(*searched, std::string("uci\n") + off + "go depth 1\n");
        EXPECT_EQ(linesStarting(outOff, "info depth").size(), 1u) << off;
    }
}

// Only a go that plays a game, on a clock or a move time, is answered from
// the book, and only while UCI_AnalyseMode is off; the others are analysis
// and search, book position or not. The
// search meets the stop at its first look at the input and completes its
// first iteration.
TEST_F(UciTest, BookAnswersOnlyAGoThatPlaysAGame) {
    const std::pair<const char*, bool> cases[] = {
        {"go wtime 60000 btime 60000", true},
        {"go btime 60000", true},
        {"go movetime 500", true},
        {"go wtime 60000 btime 60000 winc 1000 binc 1000 movestogo 30", true},
        {"go", false},
        {"go infinite", false},
        {"go depth 3", false},
        {"go nodes 5000", false},
        {"go movetime 500 mate 2", false},
        {"go wtime 60000 btime 60000 ponder", false},
        {"go wtime 60000 btime 60000 depth 2", false},
        {"go movetime 500 searchmoves e7e5 d7d5", false},
        // A front end that analyses with a move time says so.
        {"setoption name UCI_AnalyseMode value true\ngo movetime 500", false},
        {"setoption name UCI_AnalyseMode value true\nsetoption name UCI_AnalyseMode value false\ngo movetime 500",
         true},
    };
    for (const auto& [go, fromBook] : cases) {
        auto board = startBoard();
        const std::string out = runLoop(*board, std::string("uci\nposition startpos moves e2e4\n") + go + "\nstop\n",
                                        Input::WAITING);
        // A book move's only info line is at depth 0.
        const auto info = linesStarting(out, "info depth");
        ASSERT_FALSE(info.empty()) << go;
        EXPECT_EQ(info[0].starts_with("info depth 0 "), fromBook) << go << "\n" << out;
        if (fromBook) {
            EXPECT_EQ(info.size(), 1u) << go;
        }
        ASSERT_EQ(linesStarting(out, "bestmove").size(), 1u) << go;
    }
}

// --- long lines, on the real program --------------------------------------------

// A sanitizer build holds freed memory back, so its peak says nothing here.
#if defined(__SANITIZE_ADDRESS__)
#define MEMORY_PEAK_MEANINGLESS
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEMORY_PEAK_MEANINGLESS
#endif
#endif

// Ten megabytes of moves and as many of two-byte words: each line is carried
// out as a short one would be, in memory of the order of the line's own. (A
// list of every word, 16 bytes each, would take several times as much.)
TEST(UciLongLines, AreCarriedOutInMemoryOfTheOrderOfTheLine) {
    std::string moves;
    for (int i = 0; i < 500'000; ++i) moves += "g1f3 g8f6 f3g1 f6g8 ";
    std::string words;
    for (int i = 0; i < 5'000'000; ++i) words += "a ";
    EngineSession engine;
    ASSERT_TRUE(engine.started());
    auto next = [&] { return engine.readLine(20000).value_or("(no line)"); };
    engine.send("uci\n");
    while (next() != "uciok") ASSERT_GE(engine.peakMemoryKb(), 0) << "no uciok";
    // The engine reads each whole line before it answers, so no pipe fills
    // while both sides write.
    engine.send("position startpos moves " + moves + "\n");
    // The history has room for 2047 game moves: the 2048th is refused.
    EXPECT_EQ(next(), "info string Illegal move: f6g8");
    // A refusal quotes only the start of what it refuses.
    engine.send(words + "\n");
    EXPECT_EQ(next(), "info string Unknown command: " + words.substr(0, 40) + "...");
    engine.send("setoption name OwnBook value " + words + "\n");
    EXPECT_EQ(next(), "info string OwnBook takes true or false, not \"" + words.substr(0, 40) + "...\"");
    engine.send("isready " + words + "\n");
    EXPECT_EQ(next(), "readyok");
#ifndef MEMORY_PEAK_MEANINGLESS
    EXPECT_LT(engine.peakMemoryKb(), 80 * 1024) << "for 20 MB of lines";
#endif
    engine.send("quit\n");
    EXPECT_TRUE(engine.endsWithin(5000));
}

// --- go depth in both modes, on the real program -------------------------------

struct DepthCase {
    const char* fen;
    const char* moves;
    int depth;
};

TEST(UciDepth, SameSearchAsSdInXboardMode) {
    const DepthCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", 5},
        {MIDDLEGAME, "", 4},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e5f7 e8f7 d5e6", 3},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", "c4c5 b2a1q", 4},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "e2e4 f4e3", 6},
        {"2k5/8/1K6/8/8/8/8/7R w - - 0 1", "", 4},
        {"6k1/6n1/8/8/8/8/3Q4/6NK w - - 0 1", "g1f3 g7e6 f3g1", 3},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.moves);
        std::string xboardMoves;
        for (const std::string& m : words(c.moves)) xboardMoves += m + "\n";
        const std::string depth = std::to_string(c.depth);
        const EngineOutput xboard = runEngine(std::string("force\nsetboard ") + c.fen + "\n" + xboardMoves + "sd " +
                                              depth + "\ngo\nquit\n");
        const EngineOutput uci = runUciSession(std::string("uci\nposition fen ") + c.fen +
                                               (*c.moves ? std::string(" moves ") + c.moves : "") + "\ngo depth " +
                                               depth + "\nquit\n");
        std::vector<std::vector<std::string>> expected;
        for (const std::string& line : splitLines(xboard.out)) {
            const auto w = words(line);
            if (w.size() >= 4 && std::isdigit(static_cast<unsigned char>(w[0][0]))) {
                std::vector<std::string> fields = {w[0], w[1], w[3]};
                fields.insert(fields.end(), w.begin() + 4, w.end());
                expected.push_back(fields);
            }
        }
        std::vector<std::vector<std::string>> got;
        for (const std::string& line : linesStarting(uci.out, "info depth")) {
            const auto w = words(line);  // info depth D score KIND S time MS nodes N nps X pv ...
            ASSERT_GE(w.size(), 12u) << line;
            std::string score = w[5];
            if (w[4] == "mate") {
                const int m = std::stoi(w[5]);
                score = std::to_string(m > 0 ? 10000 - (2 * m - 1) : -10000 - 2 * m);
            }
            std::vector<std::string> fields = {w[2], score, w[9]};
            fields.insert(fields.end(), w.begin() + std::min<size_t>(13, w.size()), w.end());
            got.push_back(fields);
        }
        EXPECT_EQ(got, expected);
        ASSERT_FALSE(linesStarting(xboard.out, "move ").empty());
        EXPECT_EQ(words(linesStarting(uci.out, "bestmove").at(0))[1], words(linesStarting(xboard.out, "move ").at(0))[1]);
    }
}

}  // namespace
