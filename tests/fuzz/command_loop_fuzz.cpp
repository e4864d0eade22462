// The command loop run in process on the fuzzer's input as its standard
// input. The position is checked before every command is read.
#include <fcntl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "position/position.h"
#include "protocol/command_loop.h"
#include "protocol/line_input.h"
#include "protocol/main.h"
#include "search/searcher.h"

namespace {

// The most each clock command, and the UCI "go", may ask for, so that no
// search runs long. The words match a line that starts with one, after any
// blanks (which the UCI loop passes over).
struct Cap {
    std::string_view word;
    uint64_t most;
};
constexpr Cap CAPS[] = {{"level", 30}, {"st", 30}, {"sd", 99}, {"time", 3000}, {"go", 99}};

std::string_view withoutLeadingBlanks(std::string_view line) {
    const size_t first = line.find_first_not_of(" \t\r\f\v");
    return first == std::string_view::npos ? std::string_view{} : line.substr(first);
}

// Every run of digits on such a line that is worth more than the cap is
// replaced by the cap; the rest of the line stays, so its parsing is fuzzed.
std::string capDigits(std::string_view line, uint64_t most) {
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] < '0' || line[i] > '9') {
            out += line[i++];
            continue;
        }
        const size_t start = i;
        uint64_t value = 0;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
            if (value <= most) value = value * 10 + static_cast<uint64_t>(line[i] - '0');
        }
        if (value > most) out += std::to_string(most);
        else out.append(line.substr(start, i - start));
    }
    return out;
}

std::string capSearchLimits(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        end = end == std::string_view::npos ? input.size() : end + 1;
        const std::string_view line = input.substr(start, end - start);
        const Cap* cap = nullptr;
        for (const Cap& c : CAPS) {
            if (withoutLeadingBlanks(line).starts_with(c.word)) {
                cap = &c;
                break;
            }
        }
        if (cap != nullptr) out += capDigits(line, cap->most);
        else out.append(line);
        start = end;
    }
    return out;
}

// Standard input for the loop: hands out one line per read, and checks the
// position each time it is asked for more between commands. A search that
// looks at its input asks in mid-search too, where the ply is not 0.
struct Feed {
    std::string text;
    size_t next = 0;
    const Position* position = nullptr;
};

Feed* feed = nullptr;

ssize_t readLine(int, void* buffer, size_t size) {
    if (feed->position->searchPly == 0) Fuzz::requireConsistent(*feed->position, "before a command");
    if (feed->next >= feed->text.size()) return 0;
    size_t end = feed->text.find('\n', feed->next);
    end = end == std::string::npos ? feed->text.size() : end + 1;
    const size_t length = std::min(end - feed->next, size);
    feed->text.copy(static_cast<char*>(buffer), length, feed->next);
    feed->next += length;
    return static_cast<ssize_t>(length);
}

// Always ready for a read, so a search that polls its input reads the feed.
int alwaysReady() {
    static const int fd = open("/dev/null", O_RDONLY);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::beginInput();
    auto searcher = std::make_unique<Searcher>();
    auto position = std::make_unique<Position>(*searcher);
    Main::searcher = searcher.get();
    Main::position = position.get();

    Feed input{capSearchLimits({reinterpret_cast<const char*>(data), size}), 0, position.get()};
    feed = &input;
    LineReader reader(alwaysReady(), stderr, readLine);
    runCommandLoop(*position, *searcher, reader);
    feed = nullptr;
    Fuzz::requireConsistent(*position, "at the end");

    Main::searcher = nullptr;
    Main::position = nullptr;
    return 0;
}
