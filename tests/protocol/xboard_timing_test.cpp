// Response times of the real program in xboard mode, through a pipe, with
// generous limits: while the engine searches its own move it heeds the end
// of input and "?", and keeps every other line for after the move.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* MIDDLEGAME = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

int64_t msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The program searching the middlegame to a depth it would take minutes to
// reach, its first thinking lines out.
class Searching : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.started());
        engine.send(std::string("xboard\nprotover 2\nsetboard ") + MIDDLEGAME + "\nsd 40\npost\ngo\n");
        ASSERT_NE(await("2 "), "") << "no thinking line";
        usleep(100000);
    }

    // The next line that starts with `prefix`, passing over thinking lines
    // and the banner; "" when none comes within `ms`, or another line does.
    std::string await(const std::string& prefix, int ms = 10000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            const auto line = engine.readLine(static_cast<int>(std::max<int64_t>(0, -msSince(deadline))));
            if (!line) return "";
            if (line->starts_with(prefix)) return *line;
            if (!isThinking(*line) && !line->starts_with("feature") && !inBanner(*line)) return "";
        }
    }

    static bool isThinking(const std::string& line) {
        const auto w = words(line);
        return w.size() >= 4 && w[0].find_first_not_of("0123456789") == std::string::npos;
    }
    static bool inBanner(const std::string& line) {
        return line.empty() || line.starts_with("Tolvarin") || line.starts_with("Version") ||
               line.starts_with("Copyright") || line.starts_with("You may");
    }

    EngineSession engine;
};

TEST_F(Searching, EndOfInputEndsTheProgramAtOnceWithoutAMove) {
    const auto closed = Clock::now();
    engine.closeInput();
    EXPECT_TRUE(engine.endsWithin(1000));
    EXPECT_LT(msSince(closed), 100);
    EXPECT_EQ(engine.exitCode(), 0);
}

// The ping, sent with the "?", is carried out after the move, as any line
// that arrives during the search.
TEST_F(Searching, MoveNowGivesTheMoveAtOnceAndThePingAfterIt) {
    const auto sent = Clock::now();
    engine.send("?\nping 7\n");
    EXPECT_NE(await("move ", 1000), "");
    EXPECT_LT(msSince(sent), 100);
    EXPECT_EQ(await("pong", 1000), "pong 7");
    engine.send("quit\n");
    EXPECT_TRUE(engine.endsWithin(1000));
}

}  // namespace
