// The look at the input during a search, driven as the search drives it:
// through the searcher's input check, with the clock reading it is given.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/input_watch.h"
#include "support/test_support.h"

namespace {

struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    ~Pipe() {
        closeWrite();
        close(fds[0]);
    }
    void send(const std::string& text) const {
        ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void closeWrite() {
        if (fds[1] >= 0) close(fds[1]);
        fds[1] = -1;
    }
};

// "ping ..." is answered, "keep ..." kept, "stop" stops.
LineAction decide(void* context, const std::string& line) {
    auto& seen = *static_cast<std::vector<std::string>*>(context);
    seen.push_back(line);
    if (line.starts_with("ping")) return LineAction::ANSWERED;
    return line.starts_with("keep") ? LineAction::KEEP : LineAction::STOP;
}

std::vector<std::string> remainingLines(LineReader& reader) {
    std::vector<std::string> lines;
    std::string line;
    while (reader.readLine(line) == ReadResult::LINE) lines.push_back(line);
    return lines;
}

TEST(InputWatch, AnswersKeepsAndStopsWithoutLosingALine) {
    auto board = startBoard();
    Searcher& searcher = board->searcher;
    Pipe pipe;
    LineReader reader(pipe.fds[0]);
    std::vector<std::string> seen;
    {
        InputWatch watch(searcher, reader, decide, &seen);
        EXPECT_FALSE(searcher.inputStops(1)) << "nothing waiting";
        pipe.send("ping 1\nkeep a\nping 2\nstop\nping 3\nafter\n");
        EXPECT_TRUE(searcher.inputStops(2));
        // Nothing is taken after the stop, however often the search asks.
        EXPECT_TRUE(searcher.inputStops(3));
        EXPECT_EQ(seen, (std::vector<std::string>{"ping 1", "keep a", "ping 2", "stop"}));
    }
    EXPECT_EQ(searcher.inputCheck.stops, nullptr) << "removed with the watch";
    pipe.closeWrite();
    EXPECT_EQ(remainingLines(reader), (std::vector<std::string>{"keep a", "stop", "ping 3", "after"}));
}

TEST(InputWatch, LooksAtMostOnceAMillisecond) {
    auto board = startBoard();
    Pipe pipe;
    LineReader reader(pipe.fds[0]);
    std::vector<std::string> seen;
    InputWatch watch(board->searcher, reader, decide, &seen);
    EXPECT_FALSE(board->searcher.inputStops(5));
    pipe.send("stop\n");
    EXPECT_FALSE(board->searcher.inputStops(5)) << "the same millisecond";
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(board->searcher.inputStops(6));
    EXPECT_EQ(seen, std::vector<std::string>{"stop"});
}

// The last line counts although it lacks its "\n"; then the end stops the
// search, and the loop's next read sees it.
TEST(InputWatch, EndOfInputStopsWithNothingKept) {
    auto board = startBoard();
    Pipe pipe;
    LineReader reader(pipe.fds[0]);
    std::vector<std::string> seen;
    InputWatch watch(board->searcher, reader, decide, &seen);
    pipe.send("ping 1\nping 2");
    pipe.closeWrite();
    EXPECT_TRUE(board->searcher.inputStops(1));
    EXPECT_EQ(seen, (std::vector<std::string>{"ping 1", "ping 2"}));
    std::string line;
    EXPECT_EQ(reader.readLine(line), ReadResult::END);
}

// A mode whose atEnd says go on: the search runs on, the watch asks once and
// takes nothing more, and the loop then gets the kept lines and the end.
TEST(InputWatch, EndOfInputCanLetTheSearchRunOn) {
    struct Seen {
        std::vector<std::string> lines;
        int ends = 0;
    } seen;
    auto keep = [](void* context, const std::string& line) {
        static_cast<Seen*>(context)->lines.push_back(line);
        return LineAction::KEEP;
    };
    auto goOn = [](void* context) {
        ++static_cast<Seen*>(context)->ends;
        return false;
    };
    auto board = startBoard();
    Pipe pipe;
    LineReader reader(pipe.fds[0]);
    {
        InputWatch watch(board->searcher, reader, keep, &seen, goOn);
        pipe.send("keep a\nkeep b");
        pipe.closeWrite();
        EXPECT_FALSE(board->searcher.inputStops(1));
        EXPECT_FALSE(board->searcher.inputStops(2));
        EXPECT_EQ(seen.lines, (std::vector<std::string>{"keep a", "keep b"}));
        EXPECT_EQ(seen.ends, 1);
    }
    EXPECT_EQ(remainingLines(reader), (std::vector<std::string>{"keep a", "keep b"}));
}

}  // namespace
