// A whole game at 0:10 sudden death against a scripted front end that charges
// 80 ms for each of the engine's moves: on top of its thinking, or while it
// thinks, so that a move costs the larger of the two, as xboard with its
// board on screen does. The command loop runs in this process on pipes, on a
// test clock that counts the engine's nodes; the front end runs on a thread
// of its own, keeps the engine's clock and sends it a "time" before each of
// its moves.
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

constexpr int GAME_MS = 10000;
constexpr int CHARGE_MS = 80;
constexpr int NODES_PER_MS = 200;

struct FrontEnd {
    const char* name;
    bool alongside;  // the charge is spent while the engine thinks
    int gameMoves;   // both sides'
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
    int lowestClock = GAME_MS;
    int flagFellAt = 0;  // the engine move that took the clock below 0
    std::string fault;   // a line the front end did not expect
};

// The front end: the engine plays white; black answers with its first legal
// move. The engine's clock runs from the command that lets it move to its
// answer, and then the charge is taken too, or what of it the engine's
// thinking did not already cover.
GameRecord play(const FrontEnd& frontEnd, int toEngine, int fromEngine) {
    GameRecord game;
    LineReader engineOutput(fromEngine);
    auto board = boardFromFen(LOCKED);
    int clock = GAME_MS;
    send(toEngine, "new\nlevel 0 0:10 0\nnopost\nforce\nsetboard " + std::string(LOCKED) + "\n");
    std::string command = "go\n";
    for (int ping = 1; 2 * game.engineMoves < frontEnd.gameMoves; ++ping) {
        const int64_t started = testNow();
        send(toEngine, "time " + std::to_string(clock / 10) + "\notim 1000\n" + command + "ping " +
                           std::to_string(ping) + "\n");
        std::string line, move;
        while (engineOutput.readLine(line) == ReadResult::LINE && line != "pong " + std::to_string(ping)) {
            if (line.starts_with("move ")) move = line.substr(5);
            else if (!line.starts_with("1/2-1/2")) game.fault = line;
        }
        if (move.empty() || !makeGameMove(board->position, move)) {
            if (game.fault.empty()) game.fault = "no move or an illegal one: " + move;
            break;
        }
        ++game.engineMoves;
        const int thinking = static_cast<int>(testNow() - started);
        const int charged = frontEnd.alongside ? std::max(CHARGE_MS - thinking, 0) : CHARGE_MS;
        clock -= thinking + charged;
        frontEndMs += charged;
        game.lowestClock = std::min(game.lowestClock, clock);
        if (clock < 0 && game.flagFellAt == 0) game.flagFellAt = game.engineMoves;
        const std::string reply = firstLegalMove(board->position);
        makeGameMove(board->position, reply);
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

// 150 moves in all, 75 of them the engine's: 150 of its own would cost 12 s
// in charges alone. Spent alongside the thinking, 80 ms a move allow 125 of
// the engine's moves at most, and no move slower than 80 ms shows anything
// of the charge beyond its thinking.
TEST(SuddenDeath, ChargedEightyMsAMoveTheClockLastsTheGame) {
    const FrontEnd frontEnds[] = {
        {"added", false, 150},
        {"alongside", true, 200},
    };
    for (const FrontEnd& frontEnd : frontEnds) {
        const GameRecord game = playGame(frontEnd);
        EXPECT_EQ(game.fault, "") << frontEnd.name;
        EXPECT_EQ(game.engineMoves, frontEnd.gameMoves / 2) << frontEnd.name;
        EXPECT_EQ(game.flagFellAt, 0) << frontEnd.name << ": lowest clock " << game.lowestClock << " ms";
        EXPECT_GT(game.lowestClock, 0) << frontEnd.name;
    }
}

}  // namespace
