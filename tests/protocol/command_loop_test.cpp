// Behaviour of the running engine that transcripts cannot show: signals, an
// unreadable standard input, a game long enough to fill the history, a
// session that outlasts many such games, and the memory a long line costs.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "position/position.h"
#include "support/test_support.h"

namespace {

struct Child {
    pid_t pid = -1;
    int in = -1;  // -1 when standard input was given
    int out = -1;
    int err = -1;
};

// Starts the engine with `stdinFd` as its standard input, or a pipe when -1.
Child startEngine(int stdinFd) {
    int inPipe[2] = {-1, -1}, outPipe[2], errPipe[2];
    if (stdinFd < 0 && pipe(inPipe) != 0) return {};
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
    signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(stdinFd < 0 ? inPipe[0] : stdinFd, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            if (fd >= 0) close(fd);
        }
        execl(TOLVARIN_BINARY, TOLVARIN_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (stdinFd < 0) close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    return {pid, inPipe[1], outPipe[0], errPipe[0]};
}

// Reads until `lines` line ends have arrived (or, with -1, until the end).
std::string readLines(int fd, int lines = -1) {
    std::string text;
    char c;
    while ((lines < 0 || lines > 0) && read(fd, &c, 1) == 1) {
        text += c;
        if (c == '\n' && lines > 0) --lines;
    }
    return text;
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int BANNER_LINES = 6;

TEST(CommandLoop, IgnoresSigint) {
    Child engine = startEngine(-1);
    ASSERT_GT(engine.pid, 0);
    readLines(engine.out, BANNER_LINES);  // the banner comes after the signal is ignored
    kill(engine.pid, SIGINT);
    const std::string commands = "protover 2\nquit\n";
    ASSERT_EQ(write(engine.in, commands.data(), commands.size()), static_cast<ssize_t>(commands.size()));
    close(engine.in);
    EXPECT_EQ(readLines(engine.out),
              "feature myname=\"Tolvarin 0.6.2\" setboard=1 ping=1 analyze=1 colors=0 exclude=1 variants=\"normal\"\n"
              "feature option=\"OwnBook -check 1\"\nfeature option=\"MultiPV -spin 1 1 64\"\n"
              "feature option=\"UCI_LimitStrength -check 0\"\nfeature option=\"UCI_Elo -spin 1850 600 1850\"\n"
              "feature done=1\n");
    EXPECT_EQ(readLines(engine.err), "");
    EXPECT_EQ(exitCodeOf(engine.pid), 0);
}

// Every read of a directory fails: reported each time on standard error in
// words the front end does not act on, nothing carried out, then the end.
TEST(CommandLoop, GivesUpAnUnreadableInput) {
    const int directory = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    Child engine = startEngine(directory);
    close(directory);
    ASSERT_GT(engine.pid, 0);
    const std::string out = readLines(engine.out);
    const std::string err = readLines(engine.err);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), BANNER_LINES) << out;
    const std::string once = "tolvarin: cannot read standard input: Is a directory\n";
    EXPECT_EQ(err, once + once + once);
    EXPECT_EQ(exitCodeOf(engine.pid), 1);
}

// The knight shuffle g1f3 g8f6 f3g1 f6g8, as long as the history allows.
std::vector<std::string> knightShuffle(int moves) {
    static const char* const cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    std::vector<std::string> lines;
    for (int i = 0; i < moves; ++i) lines.push_back(cycle[i % 4]);
    return lines;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A game move needs a history entry and the game-end test after it one more
// for its trial move, so the move that would fill the last entry is refused,
// before makeMove is tried, and changes nothing.
TEST(CommandLoop, RefusesAMoveThatWouldFillTheHistory) {
    const int accepted = HISTORY_CAPACITY - 1;
    const std::vector<std::string> moves = knightShuffle(accepted + 1);
    std::string input = "new\nforce\n";
    for (int i = 0; i < accepted; ++i) input += moves[i] + "\n";
    const std::string refused = moves[accepted];
    input += refused + "\n";                              // refused
    input += "undo\n" + moves[accepted - 1] + "\n";       // room again for the last accepted move
    input += refused + "\n";                              // refused again
    input += "sd 1\ngo\n";                                // no room for an engine move either
    input += "quit\n";

    const EngineOutput result = runEngine(input);
    std::vector<std::string> answers;
    for (const std::string& line : linesOf(result.out)) {
        if (line.starts_with("1/2-1/2 {Draw")) continue;  // the shuffle repeats and passes fifty moves
        answers.push_back(line);
    }
    ASSERT_GE(answers.size(), static_cast<size_t>(BANNER_LINES));
    answers.erase(answers.begin(), answers.begin() + BANNER_LINES);
    // "go" may print the thinking of its search, but no move.
    for (const std::string& line : answers) EXPECT_FALSE(line.starts_with("move ")) << line;
    std::erase_if(answers, [](const std::string& line) { return !line.starts_with("Illegal move"); });
    EXPECT_EQ(answers, (std::vector<std::string>{"Illegal move: " + refused, "Illegal move: " + refused}));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
}

// "white" forgets the history but keeps the fifty-move count, so rounds of
// the shuffle, each as long as the history allows, take the count past 16
// bits: 17 rounds of 2,044 moves end at 34,748. The history of the last round
// starts at 32,704: the position is on the board for the fourth time at its
// 12th to 15th moves ("Draw by repetition"), and from its 16th move on (count
// 32,720) the line after every move is the fifty-move one.
TEST(CommandLoop, FiftyMoveCountOutlasts16Bits) {
    constexpr int ROUND = HISTORY_CAPACITY - 4;
    constexpr int ROUNDS = 17;
    const std::vector<std::string> round = knightShuffle(ROUND);
    std::string input = "new\nforce\n";
    for (int r = 0; r < ROUNDS; ++r) {
        for (const std::string& move : round) input += move + "\n";
        input += "white\nforce\n";
    }
    input += "quit\n";

    const EngineOutput result = runEngine(input);
    const std::vector<std::string> lines = linesOf(result.out);
    const auto lastRepetition = std::find(lines.rbegin(), lines.rend(), "1/2-1/2 {Draw by repetition}");
    ASSERT_NE(lastRepetition, lines.rend());
    const std::vector<std::string> tail(lastRepetition.base(), lines.end());
    EXPECT_EQ(tail.size(), static_cast<size_t>(ROUNDS * ROUND - 32720 + 1));
    EXPECT_EQ(std::count(tail.begin(), tail.end(), "1/2-1/2 {Draw by fifty move rule}"), std::ssize(tail));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
}

// The engine's peak resident memory in kB (VmHWM, its own since the exec)
// once it has answered a line of `word` that is `length` bytes long.
long peakAfterLongLine(const std::string& word, size_t length) {
    Child engine = startEngine(-1);
    if (engine.pid <= 0) return -1;
    std::string input = word;
    input.reserve(length + 16);
    while (input.size() + 2 <= length) input += " 1";
    input += "\nping 1\n";
    const bool written = write(engine.in, input.data(), input.size()) == static_cast<ssize_t>(input.size());
    const std::string out = readLines(engine.out, BANNER_LINES + 1);
    std::ifstream status("/proc/" + std::to_string(engine.pid) + "/status");
    long peak = -1;
    for (std::string field; status >> field;) {
        if (field == "VmHWM:") status >> peak;
    }
    close(engine.in);
    exitCodeOf(engine.pid);
    return written && out.ends_with("pong 1\n") ? peak : -1;
}

// A clock command reads only the tokens it uses, so a long line of them
// costs no more memory than a line as long that no command reads.
TEST(CommandLoop, LongClockLineCostsNoMoreThanAnyOtherLine) {
    constexpr size_t LENGTH = 8 << 20;
    const long other = peakAfterLongLine("xboard", LENGTH);
    ASSERT_GT(other, 0);
    for (const char* word : {"level", "st", "sd", "time"}) {
        EXPECT_LT(peakAfterLongLine(word, LENGTH), other + static_cast<long>(LENGTH / 2 / 1024))
            << word << " against " << other << " kB";
    }
}

}  // namespace
