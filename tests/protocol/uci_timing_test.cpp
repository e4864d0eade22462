// Response times of the real program in UCI mode, through a pipe, with
// generous limits: how soon "stop", "isready" and "quit" are answered during
// a search, and that timed searches keep to their time.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* MIDDLEGAME = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

class Engine {
public:
    Engine() {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        signal(SIGPIPE, SIG_IGN);
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
            execl(TOLVARIN_BINARY, TOLVARIN_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input = in[1];
        output = out[0];
    }
    ~Engine() {
        if (input >= 0) close(input);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(output);
    }

    void send(const std::string& line) const {
        const std::string text = line + "\n";
        ASSERT_EQ(write(input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // The next line that starts with `word`, or "" when none comes within
    // `limitMs` (the lines before it are passed over).
    std::string await(const std::string& word, int limitMs = 10000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
        while (true) {
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (line.starts_with(word)) return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd request{output, POLLIN, 0};
            if (left <= 0 || poll(&request, 1, static_cast<int>(left)) <= 0) return "";
            char buffer[4096];
            const ssize_t n = read(output, buffer, sizeof buffer);
            if (n <= 0) return "";
            pending.append(buffer, static_cast<size_t>(n));
        }
    }

    // Starts a search on the middlegame and waits for its first info line.
    void startSearch(const std::string& go) {
        send("uci");
        ASSERT_NE(await("uciok"), "");
        send(std::string("position fen ") + MIDDLEGAME);
        send(go);
        ASSERT_NE(await("info depth"), "");
    }

    // The exit code once the program has ended, or -1 when it has not within
    // `limitMs`.
    int exitWithin(int limitMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
        while (Clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            usleep(1000);
        }
        return -1;
    }

    pid_t pid = -1;
    int input = -1;
    int output = -1;
    std::string pending;
};

int64_t msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(UciTiming, StopAfterGoInfiniteGivesTheMoveAtOnce) {
    Engine engine;
    engine.startSearch("go infinite");
    usleep(200000);
    EXPECT_EQ(engine.pending.find("bestmove"), std::string::npos) << "no result before the stop";
    const auto sent = Clock::now();
    engine.send("stop");
    EXPECT_NE(engine.await("bestmove", 1000), "");
    EXPECT_LT(msSince(sent), 100);
}

TEST(UciTiming, IsreadyAndPonderhitDuringASearchLeaveItRunning) {
    Engine engine;
    engine.startSearch("go infinite");
    engine.send("ponderhit");
    for (int i = 0; i < 3; ++i) {
        const auto sent = Clock::now();
        engine.send("isready");
        EXPECT_NE(engine.await("readyok", 1000), "");
        EXPECT_LT(msSince(sent), 100);
        EXPECT_EQ(engine.pending.find("bestmove"), std::string::npos);
        usleep(50000);
    }
    engine.send("stop");
    EXPECT_NE(engine.await("bestmove", 1000), "");
}

TEST(UciTiming, QuitDuringASearchEndsTheProgram) {
    Engine engine;
    engine.startSearch("go infinite");
    const auto sent = Clock::now();
    engine.send("quit");
    EXPECT_EQ(engine.exitWithin(1000), 0);
    EXPECT_LT(msSince(sent), 100);
}

TEST(UciTiming, EndOfInputDuringASearchEndsTheProgram) {
    Engine engine;
    engine.startSearch("go infinite");
    const auto sent = Clock::now();
    close(engine.input);
    engine.input = -1;
    EXPECT_EQ(engine.exitWithin(1000), 0);
    EXPECT_LT(msSince(sent), 100);
}

TEST(UciTiming, MoveTimeIsKept) {
    Engine engine;
    engine.send("uci");
    ASSERT_NE(engine.await("uciok"), "");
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
    Engine engine;
    engine.send("uci");
    engine.send("setoption name Move Overhead value 20");
    ASSERT_NE(engine.await("uciok"), "");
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
