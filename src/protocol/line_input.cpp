#include "protocol/line_input.h"

#include <poll.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Consecutive failed reads after which the input is given up.
constexpr int MAX_READ_FAILURES = 3;
// Bytes asked for by one read.
constexpr size_t READ_SIZE = 64 * 1024;
// Reads that one look at the input may make.
constexpr int MAX_READS_PER_LOOK = 4;

}  // namespace

LineReader::LineReader(int fd, std::FILE* errors, ReadFunction read) : fd(fd), errors(errors), readInput(read) {}

ReadResult LineReader::readLine(std::string& line) {
    if (!kept.empty()) {
        line = std::move(kept.front());
        kept.pop_front();
        return ReadResult::LINE;
    }
    int failures = 0;
    while (!takeWaitingLine(line)) {
        if (ended) return ReadResult::END;
        if (pendingError == 0 && fill()) continue;
        reportFailure();
        if (++failures == MAX_READ_FAILURES) return ReadResult::FAILED;
    }
    return ReadResult::LINE;
}

bool LineReader::lineWaiting() {
    // Each read after a ready poll returns at once, with data, the end or an
    // error. A few reads at most: a line that keeps on arriving must not
    // hold up the search that asks.
    for (int reads = 0; reads < MAX_READS_PER_LOOK; ++reads) {
        if (hasWholeLine() || ended || pendingError != 0) return true;
        pollfd request{fd, POLLIN, 0};
        if (poll(&request, 1, 0) <= 0) return false;
        fill();
    }
    return hasWholeLine() || ended || pendingError != 0;
}

bool LineReader::takeWaitingLine(std::string& line) {
    if (hasWholeLine()) {
        cutLine(line, scanned, scanned + 1);
        return true;
    }
    if (ended && begin < buffer.size()) {
        cutLine(line, buffer.size(), buffer.size());
        return true;
    }
    return false;
}

void LineReader::keep(std::string line) { kept.push_back(std::move(line)); }

// Scans only what no earlier call has scanned, so a long line arriving in
// many reads is scanned once.
bool LineReader::hasWholeLine() {
    const void* found = std::memchr(buffer.data() + scanned, '\n', buffer.size() - scanned);
    if (found == nullptr) {
        scanned = buffer.size();
        return false;
    }
    scanned = static_cast<size_t>(static_cast<const char*>(found) - buffer.data());
    return true;
}

// The line is buffer[begin, end) without one "\r" at its end; the unread
// text goes on at `next`.
void LineReader::cutLine(std::string& line, size_t end, size_t next) {
    if (begin == 0 && end >= READ_SIZE && buffer.size() - next < end) {
        // The buffer becomes the line and the shorter rest is copied: a long
        // line is not copied. A short one is, so that it does not take the
        // buffer's room for a whole read along (a search keeps the lines
        // that arrive while it runs, any number of them).
        std::string rest = buffer.substr(next);
        line = std::move(buffer);
        line.resize(end);
        buffer = std::move(rest);
        begin = 0;
    } else {
        line.assign(buffer, begin, end - begin);
        begin = next;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    scanned = begin;
    if (begin > buffer.size() / 2) {
        buffer.erase(0, begin);
        begin = scanned = 0;
    }
}

// One read into the buffer: true for data or the end of input, false (with
// the error kept for the report) when the read failed.
bool LineReader::fill() {
    const size_t size = buffer.size();
    buffer.resize(size + READ_SIZE);
    errno = 0;
    const ssize_t count = readInput(fd, buffer.data() + size, READ_SIZE);
    buffer.resize(size + (count > 0 ? static_cast<size_t>(count) : 0));
    if (count > 0) return true;
    if (count == 0) {
        ended = true;
        return true;
    }
    pendingError = errno != 0 ? errno : EIO;
    return false;
}

void LineReader::reportFailure() {
    // xboard reads this stream too: the wording must not look like a move,
    // a result, an error report or thinking output.
    std::fprintf(errors, "tolvarin: cannot read standard input: %s\n", std::strerror(pendingError));
    std::fflush(errors);
    pendingError = 0;
}
