#include "support/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

void playMoves(Position& position, std::string_view moves) {
    std::istringstream in{std::string(moves)};
    std::string text;
    while (in >> text) {
        int index = Main::lookupMoveLine(position, text);
        ASSERT_GE(index, 0) << "no root move " << text;
        ASSERT_EQ(position.moveStack[index].toText(), text) << "lookup of " << text;
        ASSERT_TRUE(position.makeMove(position.moveStack[index])) << "illegal " << text;
        position.searchPly = 0;
        position.generateMoves();
        position.updateMaterial();
    }
}

namespace {

struct Engine {
    pid_t pid = -1;
    int in = -1, out = -1, err = -1;
};

Engine startEngine() {
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
    signal(SIGPIPE, SIG_IGN);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        execl(TOLVARIN_BINARY, TOLVARIN_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    return {pid, inPipe[1], outPipe[0], errPipe[0]};
}

int exitCodeOf(pid_t pid, bool kill9) {
    if (kill9) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

EngineOutput runEngine(const std::string& input) {
    Engine engine = startEngine();
    if (engine.pid < 0) return {};

    // The input is written as the engine reads it, while its output is read:
    // an input and an output that both outgrow a pipe's buffer would
    // otherwise leave each side waiting for the other.
    fcntl(engine.in, F_SETFL, O_NONBLOCK);
    size_t written = 0;
    EngineOutput result;
    pollfd fds[3] = {{engine.out, POLLIN, 0}, {engine.err, POLLIN, 0}, {engine.in, POLLOUT, 0}};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        if (fds[2].fd >= 0 && written == input.size()) {
            close(fds[2].fd);
            fds[2].fd = -1;
        }
        if (poll(fds, 3, 60000) <= 0) break;  // a hung engine fails the comparison
        if (fds[2].fd >= 0 && fds[2].revents != 0) {
            const ssize_t n = write(fds[2].fd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            else if (errno != EAGAIN) written = input.size();  // the engine reads no more
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    if (fds[2].fd >= 0) close(fds[2].fd);
    result.exitCode = exitCodeOf(engine.pid, open > 0);
    return result;
}

namespace {

void writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Reads what the engine prints until `done` says so or both streams have
// closed; false when it printed nothing for a minute.
template <typename Done>
bool collect(Engine& engine, EngineOutput& result, int& open, Done done) {
    pollfd fds[2] = {{engine.out, POLLIN, 0}, {engine.err, POLLIN, 0}};
    char buffer[4096];
    while (open > 0 && !done()) {
        if (poll(fds, 2, 60000) <= 0) return false;  // a hung engine fails the comparison
        for (pollfd& f : fds) {
            if (f.fd < 0 || (f.revents & (POLLIN | POLLHUP)) == 0) continue;
            ssize_t n = read(f.fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(f.fd);
                f.fd = -1;
                --open;
            } else {
                (f.fd == engine.out ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    engine.out = fds[0].fd;
    engine.err = fds[1].fd;
    return true;
}

size_t countLinesStarting(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = 0; (at = text.find(word, at)) != std::string::npos; at += word.size()) {
        if (at == 0 || text[at - 1] == '\n') ++count;
    }
    return count;
}

}  // namespace

EngineOutput runUciSession(const std::string& input) {
    Engine engine = startEngine();
    if (engine.pid < 0) return {};
    EngineOutput result;
    int open = 2;
    bool answering = true;
    std::istringstream lines(input);
    for (std::string line; answering && std::getline(lines, line);) {
        writeAll(engine.in, line + "\n");
        if (!line.starts_with("go") || line.find("infinite") != std::string::npos) continue;
        const size_t answered = countLinesStarting(result.out, "bestmove ");
        const auto answeredOnce = [&] { return countLinesStarting(result.out, "bestmove ") > answered; };
        answering = collect(engine, result, open, answeredOnce);
    }
    close(engine.in);
    if (answering) answering = collect(engine, result, open, [] { return false; });
    result.exitCode = exitCodeOf(engine.pid, !answering || open > 0);
    return result;
}

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// {any} consumes one or more non-blank characters; everything else is literal.
bool matchFrom(const char* expected, const char* actual) {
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

std::string compareOutput(const std::string& expected, const std::string& actual) {
    auto want = splitLines(expected);
    auto got = splitLines(actual);
    for (size_t i = 0; i < want.size() || i < got.size(); ++i) {
        if (i >= want.size()) return "line " + std::to_string(i + 1) + ": unexpected \"" + got[i] + "\"";
        if (i >= got.size()) return "line " + std::to_string(i + 1) + ": missing \"" + want[i] + "\"";
        if (!lineMatches(want[i], got[i]))
            return "line " + std::to_string(i + 1) + ": expected \"" + want[i] + "\", got \"" + got[i] + "\"";
    }
    if (!expected.empty() && !actual.empty() && (expected.back() == '\n') != (actual.back() == '\n'))
        return "final line end differs";
    return "";
}
