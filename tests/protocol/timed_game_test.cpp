// Whole games on the clock against a scripted front end that charges for
// each of the engine's moves: on top of its thinking, or while it thinks, so
// that a move costs the larger of the two, as xboard with its board on screen
// does. In xboard mode at 0:10 sudden death; in UCI mode at 8 + 0.08 s, with
// a runner's charge of 1 ms and a slow front end's of 100 ms, and with the
// engine playing both sides, as analysis tools and GUIs let it. The command
// loop runs in this process on pipes, on a test clock that counts the
// engine's nodes; the front end runs on a thread of its own, keeps the
// clocks and sends them before each of the engine's moves.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "protocol/command_loop.h"
#include "protocol/line_input.h"
#include "protocol/main.h"
#include "search/clock.h"
#include "support/test_support.h"

namespace {

constexpr int NODES_PER_MS = 200;

enum class Protocol { XBOARD, UCI };

struct FrontEnd {
    const char* name;
    Protocol protocol;
    int gameMs, incrementMs, chargeMs;
    bool alongside;    // the charge is spent while the engine thinks
    bool bothSides;    // the engine plays both colours, on two clocks
    int engineMoves;   // the game lasts this many of the engine's moves
};

// Pawns locked across the whole board, nothing to capture, and neither king
// can cross them: the game goes on for as long as the front end plays it.
constexpr const char* LOCKED = "4k3/8/8/1p1p1p1p/pPpPpPpP/P1P1P1P1/8/4K3 w - - 0 1";

// The test clock: the nodes the engine has searched, and what the front end
// added for its charges. Only the engine's thread calls the clock.
const Searcher* engine = nullptr;
int64_t lastNodes = 0;
std::atomic<int64_t> searchedNodes{0};
std::atomic<int64_t> frontEndMs{0};

int64_t testNow() { return frontEndMs + searchedNodes / NODES_PER_MS; }

int64_t nodeClock() {
    const int64_t nodes = engine->nodes;
    if (nodes < lastNodes) lastNodes = 0;  // a new search has begun
    searchedNodes += nodes - lastNodes;
    lastNodes = nodes;
    return testNow();
}

void send(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

bool makeGameMove(Position& position, const std::string& text) {
    const int index = Main::lookupMoveLine(position, text);
    if (index < 0 || !position.makeMove(position.moveStack[index])) return false;
    position.searchPly = 0;
    position.generateMoves();
    return true;
}

std::string firstLegalMove(Position& position) {
    for (int i = 0; i < position.rootMoveCount(); ++i) {
        if (position.makeMove(position.moveStack[i])) {
            position.takeBack();
            return position.moveStack[i].toText();
        }
    }
    return "";
}

struct GameRecord {
    int engineMoves = 0;
    int deeperMoves = 0;  // searched beyond depth 1
    int lowestClock = 0;
    int flagFellAt = 0;   // the engine move that took a clock below 0
    std::string fault;    // a line the front end did not expect
};

// One of the engine's moves: the move and the depth of its last thinking line.
struct EngineMove {
    std::string move;
    int depth = 0;
};

// xboard: the clock in centiseconds, the opponent's move (or "go"), and the
// answer up to the pong. Thinking lines begin with the depth.
EngineMove askXboard(int toEngine, LineReader& engineOutput, int clock, const std::string& command, int ping,
                     std::string& fault) {
    send(toEngine, "time " + std::to_string(clock / 10) + "\notim 1000\n" + command + "ping " +
                       std::to_string(ping) + "\n");
    EngineMove answer;
    std::string line;
    while (engineOutput.readLine(line) == ReadResult::LINE && line != "pong " + std::to_string(ping)) {
        // A result line ("1/2-1/2 {Draw by fifty move rule}") may follow the move.
        if (line.starts_with("move ")) answer.move = line.substr(5);
        else if (line.starts_with("1/2-1/2")) continue;
        else if (line[0] >= '1' && line[0] <= '9') answer.depth = std::stoi(line);
        else fault = line;
    }
    return answer;
}

// UCI: the game so far and both clocks, and the answer up to its bestmove.
EngineMove askUci(int toEngine, LineReader& engineOutput, const std::string& moves, const int clocks[2],
                  int increment, std::string& fault) {
    const std::string inc = std::to_string(increment);
    send(toEngine, "position fen " + std::string(LOCKED) + (moves.empty() ? "" : " moves" + moves) +
                       "\ngo wtime " + std::to_string(clocks[WHITE]) + " btime " + std::to_string(clocks[BLACK]) +
                       " winc " + inc + " binc " + inc + "\n");
    EngineMove answer;
    std::string line;
    while (engineOutput.readLine(line) == ReadResult::LINE) {
        if (line.starts_with("bestmove ")) {
            answer.move = words(line).at(1);
            break;
        }
        if (line.starts_with("info depth ")) answer.depth = std::stoi(line.substr(11));
        else fault = line;
    }
    return answer;
}

// The front end: the engine plays white, and black too when it plays both
// sides; otherwise black answers with its first legal move. The engine's
// clock runs from the command that lets it move to its answer, and then the
// charge is taken too, or what of it the engine's thinking did not already
// cover; then the increment is added.
GameRecord play(const FrontEnd& frontEnd, int toEngine, int fromEngine) {
    GameRecord game;
    game.lowestClock = frontEnd.gameMs;
    LineReader engineOutput(fromEngine);
    auto board = boardFromFen(LOCKED);
    int clocks[2] = {frontEnd.gameMs, frontEnd.gameMs};
    const bool xboard = frontEnd.protocol == Protocol::XBOARD;
    if (xboard) {
        send(toEngine, "new\nlevel 0 0:" + std::to_string(frontEnd.gameMs / 1000) + " 0\npost\nforce\nsetboard " +
                           LOCKED + "\n");
    } else {
        send(toEngine, "uci\nucinewgame\n");
        std::string line;
        while (engineOutput.readLine(line) == ReadResult::LINE && line != "uciok") {}
    }
    std::string command = "go\n", moves;
    for (int ping = 1; game.engineMoves < frontEnd.engineMoves; ++ping) {
        const int side = board->position.sideToMove;
        const int64_t started = testNow();
        const EngineMove answer =
            xboard ? askXboard(toEngine, engineOutput, clocks[side], command, ping, game.fault)
                   : askUci(toEngine, engineOutput, moves, clocks, frontEnd.incrementMs, game.fault);
        if (answer.move.empty() || !makeGameMove(board->position, answer.move)) {
            if (game.fault.empty()) game.fault = "no move or an illegal one: " + answer.move;
            break;
        }
        ++game.engineMoves;
        game.deeperMoves += answer.depth > 1;
        moves += " " + answer.move;
        const int thinking = static_cast<int>(testNow() - started);
        const int charged = frontEnd.alongside ? std::max(frontEnd.chargeMs - thinking, 0) : frontEnd.chargeMs;
        clocks[side] -= thinking + charged;
        frontEndMs += charged;
        game.lowestClock = std::min(game.lowestClock, clocks[side]);
        if (clocks[side] < 0 && game.flagFellAt == 0) game.flagFellAt = game.engineMoves;
        clocks[side] += frontEnd.incrementMs;
        if (frontEnd.bothSides) continue;
        const std::string reply = firstLegalMove(board->position);
        makeGameMove(board->position, reply);
        moves += " " + reply;
        command = reply + "\n";
    }
    send(toEngine, "quit\n");
    return game;
}

GameRecord playGame(const FrontEnd& frontEnd) {
    auto board = startBoard();
    engine = &board->searcher;
    lastNodes = 0;
    searchedNodes = 0;
    frontEndMs = 0;
    Clock::setSource(nodeClock);
    const bool bookWas = Main::bookEnabled;

    int toEngine[2], fromEngine[2];
    GameRecord game;
    if (pipe(toEngine) != 0 || pipe(fromEngine) != 0) {
        game.fault = "no pipe";
        return game;
    }
    std::fflush(stdout);
    const int savedOut = dup(1);
    dup2(fromEngine[1], 1);
    close(fromEngine[1]);

    std::thread frontEndThread([&] { game = play(frontEnd, toEngine[1], fromEngine[0]); });
    LineReader input(toEngine[0]);
    runCommandLoop(board->position, board->searcher, input);
    std::fflush(stdout);
    // Closes the engine's end of its output, so that a front end still
    // waiting for a line sees the end of it.
    dup2(savedOut, 1);
    frontEndThread.join();
    for (int fd : {savedOut, toEngine[0], toEngine[1], fromEngine[0]}) close(fd);
    Clock::setSource(nullptr);
    Main::bookEnabled = bookWas;
    return game;
}

// xboard at 0:10 and 80 ms a move: 75 of the engine's moves would cost 6 s
// in charges added to the thinking; spent alongside it, 80 ms a move allow
// 125 of them at most, and no move slower than 80 ms shows anything of the
// charge beyond its thinking. In UCI at 8 + 0.08 s the increment covers a
// runner's charge, and leaves 20 ms a move of a slow front end's to the clock.
// Every game runs its whole length on the clock, searching beyond depth 1 on
// most moves.
TEST(TimedGame, TheClockLastsTheGameAndTheEngineThinks) {
    const FrontEnd frontEnds[] = {
        {"xboard, added", Protocol::XBOARD, 10000, 0, 80, false, false, 75},
        {"xboard, alongside", Protocol::XBOARD, 10000, 0, 80, true, false, 100},
        {"UCI, 1 ms", Protocol::UCI, 8000, 80, 1, false, false, 100},
        {"UCI, 100 ms", Protocol::UCI, 8000, 80, 100, false, false, 100},
        {"UCI, both sides", Protocol::UCI, 8000, 80, 1, false, true, 200},
    };
    for (const FrontEnd& frontEnd : frontEnds) {
        const GameRecord game = playGame(frontEnd);
        EXPECT_EQ(game.fault, "") << frontEnd.name;
        EXPECT_EQ(game.engineMoves, frontEnd.engineMoves) << frontEnd.name;
        EXPECT_EQ(game.flagFellAt, 0) << frontEnd.name << ": lowest clock " << game.lowestClock << " ms";
        EXPECT_GT(game.lowestClock, 0) << frontEnd.name;
        EXPECT_GT(2 * game.deeperMoves, game.engineMoves) << frontEnd.name;
    }
}

}  // namespace
