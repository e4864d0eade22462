/*
 * Sets up boards for tests, and runs the engine binary as a child process over pipes to collect
 * and compare what it prints. One route hands over whole blocks of input: runEngineInSteps forks
 * the child and exchange moves the data both ways. The other, EngineSession, keeps unread output
 * in a buffer between calls, and runUciSession drives it line by line. Both routes set SIGPIPE to
 * ignored for the whole test process and leave it so.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/main.h"

std::unique_ptr<Board> boardFromFen(std::string_view fen) {
    auto board = std::make_unique<Board>();
    board->position.reset();
    board->position.setFromFen(fen);
    board->position.generateMoves();
    return board;
}

std::unique_ptr<Board> startBoard() {
    auto board = std::make_unique<Board>();
    board->position.generateMoves();
    return board;
}

// Each word is looked up among the moves generated before it, so the position must arrive with its
// root moves generated, as boardFromFen and startBoard leave it. A failed ASSERT returns from this
// function only: the caller runs on with the remaining moves unplayed.
void playMoves(Position& position, std::string_view moves) {
    std::istringstream in{std::string(moves)};
    std::string text;
    while (in >> text) {
        int index = Main::lookupMoveLine(position, text);
        ASSERT_GE(index, 0) << "no root move " << text;
        ASSERT_EQ(position.moveStack[index].toText(), text) << "lookup of " << text;
        ASSERT_TRUE(position.makeMove(position.moveStack[index])) << "illegal " << text;
        // Set back to 0 before generating, so that the next word is again looked up among root
        // moves.
        position.searchPly = 0;
        position.generateMoves();
        position.updateMaterial();
    }
}

namespace {

// Loops because write may take only part of the data. It blocks while the pipe is full and reads
// nothing meanwhile, unlike exchange; an error drops the rest silently.
void writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// The pipes to a running engine: its input (non-blocking), output, errors.
struct EnginePipes {
    // In the order output, errors, input, which exchange relies on. An fd of -1 marks a closed
    // stream, and poll skips it.
    pollfd fds[3];
};

// Writes `input` as the engine takes it while reading what it prints: an
// input and an output that both outgrow a pipe's buffer would otherwise
// leave each side waiting for the other. Returns once the input is written
// and `lines` lines have come on the output (-1: once both output streams
// have ended); false when a minute passes with nothing to read or write.
bool exchange(EnginePipes& p, const std::string& input, EngineOutput& result, long lines) {
    pollfd* const fds = p.fds;
    fds[2].events = POLLOUT;
    size_t written = 0;
    char buffer[4096];
    while (true) {
        // An idle pipe is nearly always writable, so still asking for POLLOUT would make poll
        // return at once and the loop spin.
        if (fds[2].fd >= 0 && written == input.size()) fds[2].events = 0;
        const bool inputDone = written == input.size();
        // Counts over all output gathered so far, not just this call's: with linesBefore {3, 5}
        // the second wait ends after two more lines.
        if (inputDone && lines >= 0 && std::count(result.out.begin(), result.out.end(), '\n') >= lines) return true;
        // Both streams ending is success only for a caller that waits for the end; lines still
        // awaited can no longer come.
        if (inputDone && fds[0].fd < 0 && fds[1].fd < 0) return lines < 0;
        if (poll(fds, 3, 60000) <= 0) return false;  // a hung engine fails the comparison
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n = write(fds[2].fd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            else if (errno != EAGAIN) written = input.size();  // the engine reads no more
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                // Tells poll to skip this stream and the caller that it is already closed.
                fds[i].fd = -1;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
}

}  // namespace

EngineOutput runEngine(const std::string& input) { return runEngineInSteps({input}, {}); }

EngineOutput runEngineInSteps(const std::vector<std::string>& inputs, const std::vector<size_t>& linesBefore) {
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
    // Writing to an engine that has exited then fails with an error instead of killing the test
    // process.
    signal(SIGPIPE, SIG_IGN);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        // A copy of inPipe[1] left open in the child would keep its own standard input from ever
        // reaching its end.
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        execl(TOLVARIN_BINARY, TOLVARIN_BINARY, static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit skips the exit handlers and stdio buffers copied from
        // the test process.
        _exit(127);
    }
    // The parent must drop its copies of the write ends, or reading the output would never report
    // its end.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    // POLLOUT promises some room, not enough for all that is left, so a blocking write could stall
    // while the engine waits to be read.
    fcntl(inPipe[1], F_SETFL, O_NONBLOCK);

    // Each step goes out once the output has reached the lines the one
    // before it waits for; after the last, the input is closed.
    EngineOutput result;
    EnginePipes pipes{{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}, {inPipe[1], POLLOUT, 0}}};
    bool inTime = true;
    for (size_t i = 0; i < inputs.size() && inTime; ++i) {
        const bool last = i + 1 == inputs.size();
        // The last step waits for no lines and does not read linesBefore, which therefore needs
        // one entry fewer than inputs.
        inTime = exchange(pipes, inputs[i], result, last ? 0 : static_cast<long>(linesBefore[i]));
    }
    close(inPipe[1]);
    pipes.fds[2].fd = -1;
    if (inTime) inTime = exchange(pipes, "", result, -1);
    // Without this a hung engine would make wait4 below block forever.
    if (!inTime) kill(pid, SIGKILL);
    for (int i = 0; i < 2; ++i) {
        if (pipes.fds[i].fd >= 0) close(pipes.fds[i].fd);
    }
    int status = 0;
    rusage usage{};
    // wait4 rather than waitpid, because it also hands back the resource usage of this one child.
    wait4(pid, &status, 0, &usage);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.maxRssKb = usage.ru_maxrss;
    return result;
}

namespace {

// {any} consumes one or more non-blank characters; everything else is literal.
bool matchFrom(const char* expected, const char* actual) {
    // Tries the shortest run first and lengthens it until the rest matches: for "a{any}c" against
    // "abcc", taking "b" leaves a "c" over, taking "bc" succeeds. An empty run does not match.
    if (std::strncmp(expected, "{any}", 5) == 0) {
        for (const char* a = actual; *a != '\0' && *a != ' '; ++a) {
            if (matchFrom(expected + 5, a + 1)) return true;
        }
        return false;
    }
    if (*expected == '\0') return *actual == '\0';
    return *expected == *actual && matchFrom(expected + 1, actual + 1);
}

bool lineMatches(const std::string& expected, const std::string& actual) {
    return matchFrom(expected.c_str(), actual.c_str());
}

}  // namespace

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::istringstream in(line);
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

std::string compareOutput(const std::string& expected, const std::string& actual) {
    auto want = splitLines(expected);
    auto got = splitLines(actual);
    for (size_t i = 0; i < want.size() || i < got.size(); ++i) {
        if (i >= want.size()) return "line " + std::to_string(i + 1) + ": unexpected \"" + got[i] + "\"";
        if (i >= got.size()) return "line " + std::to_string(i + 1) + ": missing \"" + want[i] + "\"";
        if (!lineMatches(want[i], got[i]))
            return "line " + std::to_string(i + 1) + ": expected \"" + want[i] + "\", got \"" + got[i] + "\"";
    }
    // splitLines gives the same single line for "a" and "a\n", so the final line end is compared
    // here. The empty checks come first because back() needs a character.
    if (!expected.empty() && !actual.empty() && (expected.back() == '\n') != (actual.back() == '\n'))
        return "final line end differs";
    return "";
}

// If a pipe or the fork fails, pid stays -1 and started() is false. Standard error is not
// redirected, so the engine shares that of the tests.
EngineSession::EngineSession() {
    int inPipe[2], outPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0) return;
    signal(SIGPIPE, SIG_IGN);
    pid = fork();
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1]}) close(fd);
        execl(TOLVARIN_BINARY, TOLVARIN_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(inPipe[0]);
    close(outPipe[1]);
    in = inPipe[1];
    out = outPipe[0];
}

EngineSession::~EngineSession() {
    closeInput();
    // A status other than -1 means endsWithin has already reaped the child; its pid may by then
    // belong to another process and must not be signalled.
    if (pid > 0 && status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (out >= 0) close(out);
}

void EngineSession::send(const std::string& text) { writeAll(in, text); }

long EngineSession::peakMemoryKb() const {
    // This stream hides the member of the same name. A process that has ended has no VmHWM field,
    // so peak stays -1.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    long peak = -1;
    for (std::string field; status >> field;) {
        if (field == "VmHWM:") status >> peak;
    }
    return peak;
}

void EngineSession::closeInput() {
    if (in >= 0) close(in);
    in = -1;
}

// One read can bring several lines or part of one: after "a\nb" this returns "a" and keeps "b" in
// pending. Buffered lines are served before the clock or the end of output is looked at; a last
// piece without "\n" is never returned.
std::optional<std::string> EngineSession::readLine(int ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (true) {
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd polled{out, POLLIN, 0};
        // The test for left < 0 must precede poll, which takes a negative timeout as no limit.
        if (outputEnded || left < 0 || poll(&polled, 1, static_cast<int>(left)) <= 0) return std::nullopt;
        char buffer[4096];
        const ssize_t n = read(out, buffer, sizeof buffer);
        if (n <= 0) outputEnded = true;
        else pending.append(buffer, static_cast<size_t>(n));
    }
}

// Reads and discards the remaining lines first, since an engine blocked on a full pipe could not
// exit; read any that matter beforehand. Both loops share one deadline.
bool EngineSession::endsWithin(int ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    auto left = [&] {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    };
    while (!outputEnded && left() >= 0) readLine(left());
    while (outputEnded && left() >= 0) {
        int raw = 0;
        // waitpid has no timeout, so it is asked without blocking every half millisecond. Death by
        // a signal is stored as 128, keeping -1 for a child not yet reaped.
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
            return true;
        }
        usleep(500);
    }
    return false;
}

EngineOutput runUciSession(const std::string& input) {
    constexpr int MINUTE_MS = 60000;  // a hung engine fails the comparison
    EngineSession engine;
    EngineOutput result;
    if (!engine.started()) return result;
    std::istringstream lines(input);
    for (std::string line; std::getline(lines, line);) {
        engine.send(line + "\n");
        // An infinite or ponder search answers only once it is told to.
        if (!line.starts_with("go") || line.find("infinite") != std::string::npos ||
            line.find("ponder") != std::string::npos)
            continue;
        // If the engine dies in mid-search, readLine returns nothing as soon as the output ends,
        // so this does not wait out the minute.
        while (const auto answer = engine.readLine(MINUTE_MS)) {
            result.out += *answer + "\n";
            if (answer->starts_with("bestmove ")) break;
        }
    }
    // The end of input lets the engine finish. What it still prints is gathered before endsWithin,
    // which would throw it away.
    engine.closeInput();
    while (const auto answer = engine.readLine(MINUTE_MS)) result.out += *answer + "\n";
    // On a timeout exitCode stays -1 and the destructor of engine kills the child.
    if (engine.endsWithin(MINUTE_MS)) result.exitCode = engine.exitCode();
    return result;
}

SearchLimits onClock(int timeLeft, int increment, int64_t movesToGo) {
    SearchLimits limits;
    limits.clock = true;
    limits.timeLeft = timeLeft;
    limits.increment = increment;
    limits.movesToGo = movesToGo;
    limits.charge = 10;
    limits.reserve = 10;
    return limits;
}
