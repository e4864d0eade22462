// Response times of the real program in UCI mode, through a pipe, with
// generous limits: how soon "stop", "isready" and "quit" are answered during
// a search, and that timed searches keep to their time.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* MIDDLEGAME = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

// The program in UCI mode, searching the middlegame or about to.
class UciEngine {
public:
    UciEngine() {
        engine.send("uci\n");
        ready = await("uciok") != "";
    }

    void send(const std::string& line) { engine.send(line + "\n"); }

    // The next line that starts with `word`, or "" when none comes within
    // `limitMs` (the lines before it are passed over).
    std::string await(const std::string& word, int limitMs = 10000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            const auto line = engine.readLine(static_cast<int>(std::max<int64_t>(left, 0)));
            if (!line) return "";
            if (line->starts_with(word)) return *line;
        }
    }

    // Whether a line that starts with `word` has come by now.
    bool printed(const std::string& word) { return await(word, 0) != ""; }

    // Starts a search on the middlegame and waits for its first info line.
    void startSearch(const std::string& go) {
        send(std::string("position fen ") + MIDDLEGAME);
        send(go);
        ASSERT_NE(await("info depth"), "");
    }

    EngineSession engine;
    bool ready = false;
};

int64_t msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(UciTiming, StopAfterGoInfiniteGivesTheMoveAtOnce) {
    UciEngine engine;
    ASSERT_TRUE(engine.ready);
    engine.startSearch("go infinite");
    usleep(200000);
    EXPECT_FALSE(engine.printed("bestmove")) << "no result before the stop";
    const auto sent = Clock::now();
    engine.send("stop");
    EXPECT_NE(engine.await("bestmove", 1000), "");
    EXPECT_LT(msSince(sent), 100);
}

TEST(UciTiming, IsreadyAndPonderhitDuringASearchLeaveItRunning) {
    UciEngine engine;
    ASSERT_TRUE(engine.ready);
    engine.startSearch("go infinite");
    engine.send("ponderhit");
    for (int i = 0; i < 3; ++i) {
        const auto sent = Clock::now();
        engine.send("isready");
        EXPECT_NE(engine.await("readyok", 1000), "");
        EXPECT_LT(msSince(sent), 100);
        usleep(50000);
    }
    EXPECT_FALSE(engine.printed("bestmove")) << "the search goes on";
    engine.send("stop");
    EXPECT_NE(engine.await("bestmove", 1000), "");
}

TEST(UciTiming, QuitOrTheEndOfInputDuringASearchEndsTheProgram) {
    for (const bool quit : {true, false}) {
        UciEngine engine;
        ASSERT_TRUE(engine.ready);
        engine.startSearch("go infinite");
        const auto sent = Clock::now();
        if (quit) engine.send("quit");
        else engine.engine.closeInput();
        EXPECT_TRUE(engine.engine.endsWithin(1000)) << quit;
        EXPECT_LT(msSince(sent), 100) << quit;
        EXPECT_EQ(engine.engine.exitCode(), 0) << quit;
    }
}

// Pondering: a stop (the opponent played another move) gives the bestmove at
// once; a hit gives it within the budget counted from the hit, however long
// the pondering went on; quit ends the program while it ponders.
TEST(UciTiming, PonderStopHitAndQuit) {
    UciEngine miss;
    ASSERT_TRUE(miss.ready);
    miss.send("setoption name Ponder value true");
    miss.startSearch("go ponder wtime 3000 btime 3000");
    usleep(700000);  // far past the budget of a move on that clock
    EXPECT_FALSE(miss.printed("bestmove")) << "no result while pondering";
    auto sent = Clock::now();
    miss.send("stop");
    EXPECT_NE(miss.await("bestmove", 1000).find(" ponder "), std::string::npos);
    EXPECT_LT(msSince(sent), 100);

    UciEngine hit;
    ASSERT_TRUE(hit.ready);
    hit.send("setoption name Move Overhead value 10");
    hit.startSearch("go ponder wtime 3000 btime 3000");
    usleep(700000);
    sent = Clock::now();
    hit.send("ponderhit");
    EXPECT_NE(hit.await("bestmove", 3000), "");
    const int64_t ms = msSince(sent);
    EXPECT_GE(ms, 20) << "the hit starts the budget of a move (100 ms) afresh";
    EXPECT_LE(ms, 500) << "and ends within it, whatever the iteration the hit found running";

    UciEngine quitting;
    ASSERT_TRUE(quitting.ready);
    quitting.startSearch("go ponder wtime 3000 btime 3000");
    sent = Clock::now();
    quitting.send("quit");
    EXPECT_TRUE(quitting.engine.endsWithin(1000));
    EXPECT_LT(msSince(sent), 100);
}

TEST(UciTiming, MoveTimeIsKept) {
    UciEngine engine;
    ASSERT_TRUE(engine.ready);
    engine.send(std::string("position fen ") + MIDDLEGAME);
    const auto sent = Clock::now();
    engine.send("go movetime 500");
    EXPECT_NE(engine.await("bestmove", 2000), "");
    const int64_t ms = msSince(sent);
    EXPECT_GE(ms, 400);
    EXPECT_LE(ms, 600);
}

// Two seconds and no increment, and the clock falls by each answer's time as
// a front end's would (the engine plays both sides, on one clock): every
// answer comes within the time left. Move Overhead is set low enough for the
// searches to spend their budgets.
TEST(UciTiming, TwoSecondsOnTheClockAreNeverOverrun) {
    UciEngine engine;
    ASSERT_TRUE(engine.ready);
    engine.send("setoption name Move Overhead value 5");
    std::string position = std::string("position fen ") + MIDDLEGAME + " moves";
    int64_t left = 2000;
    int64_t spent = 0;
    for (int move = 0; move < 10; ++move) {
        engine.send(position);
        const auto sent = Clock::now();
        engine.send("go wtime " + std::to_string(left) + " btime " + std::to_string(left));
        const std::string best = engine.await("bestmove", 4000);
        ASSERT_NE(best, "") << "move " << move;
        const int64_t ms = msSince(sent);
        EXPECT_LT(ms, left) << "move " << move;
        left -= ms;
        spent += ms;
        position.append(" ").append(best, 9);
    }
    EXPECT_GT(spent, 100) << "the searches spent their budgets";
}

}  // namespace
