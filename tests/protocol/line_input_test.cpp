// The line reader over pipes, files and a stand-in read: whole lines however
// the bytes arrive, the non-blocking test, kept lines, failures and the end.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/line_input.h"

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (pipe(fds) == 0) read = fds[0], write = fds[1];
    }
    ~Pipe() {
        closeWrite();
        if (read >= 0) close(read);
    }
    void send(const std::string& text) const {
        ASSERT_EQ(::write(write, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void closeWrite() {
        if (write >= 0) close(write);
        write = -1;
    }
};

std::vector<std::string> allLines(LineReader& reader) {
    std::vector<std::string> lines;
    std::string line;
    while (reader.readLine(line) == ReadResult::LINE) lines.push_back(line);
    return lines;
}

// Hands out one byte per read: every line arrives in pieces.
const std::string* trickleText = nullptr;
size_t trickleNext = 0;
ssize_t readOneByte(int, void* buffer, size_t) {
    if (trickleNext >= trickleText->size()) return 0;
    *static_cast<char*>(buffer) = (*trickleText)[trickleNext++];
    return 1;
}

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

// Written at once to a pipe, and a byte per read, the same lines come out.
TEST(LineInput, SplitsLinesAsTheyAreWrittenOrTrickle) {
    const SplitCase cases[] = {
        {"one CR before LF dropped", "go\r\n\nsd 4\r\r\n\r\n", {"go", "", "sd 4\r", ""}},
        {"last line without LF", "new\nlast without end", {"new", "last without end"}},
        {"last line's CR dropped too", "a\nb\r", {"a", "b"}},
        {"CR inside a line kept", "se\rtboard\n", {"se\rtboard"}},
        {"NUL and bytes above 127", std::string("a\0b\xff\xe9\n\x80\n", 7), {std::string("a\0b\xff\xe9", 5), "\x80"}},
        {"empty input", "", {}},
    };
    for (const SplitCase& c : cases) {
        Pipe pipe;
        pipe.send(c.text);
        pipe.closeWrite();
        LineReader whole(pipe.read);
        EXPECT_EQ(allLines(whole), c.lines) << c.name;

        trickleText = &c.text;
        trickleNext = 0;
        LineReader trickle(-1, stderr, readOneByte);
        EXPECT_EQ(allLines(trickle), c.lines) << c.name << ", a byte per read";
        std::string line = "untouched";
        EXPECT_EQ(trickle.readLine(line), ReadResult::END) << "end of input stays the end";
        EXPECT_EQ(line, "untouched");
    }
}

// Far longer than one read; the short line after it is not lost.
TEST(LineInput, ReadsALongLineFromAFile) {
    const std::string longLine(3'000'000, 'x');
    std::FILE* file = std::tmpfile();
    std::fputs((longLine + "\nping 1\n").c_str(), file);
    std::rewind(file);
    LineReader reader(fileno(file));
    EXPECT_EQ(allLines(reader), (std::vector<std::string>{longLine, "ping 1"}));
    std::fclose(file);
}

// Through a pipe the writer must wait for the reader: many reads make the line.
TEST(LineInput, ReadsALongLineFromAPipe) {
    Pipe pipe;
    const std::string longLine(1'000'000, 'y');
    std::thread writer([&] {
        pipe.send("a\n" + longLine + "\r\nb");
        pipe.closeWrite();
    });
    LineReader reader(pipe.read);
    const std::vector<std::string> lines = allLines(reader);
    writer.join();
    EXPECT_EQ(lines, (std::vector<std::string>{"a", longLine, "b"}));
}

// Hands out "isready\n" per read, as a front end writes its lines one by one.
int oneLineReads = 0;
ssize_t readOneLine(int, void* buffer, size_t) {
    if (oneLineReads-- == 0) return 0;
    std::memcpy(buffer, "isready\n", 8);
    return 8;
}

// A search keeps the lines that arrive while it runs: a short line must not
// hold on to the room the reader made for a whole read, or a thousand kept
// lines would hold 64 MB.
TEST(LineInput, AShortLineTakesNoMoreMemoryThanItsText) {
    oneLineReads = 1000;
    LineReader reader(-1, stderr, readOneLine);
    std::vector<std::string> kept;
    size_t held = 0;
    for (std::string line; reader.readLine(line) == ReadResult::LINE;) {
        EXPECT_EQ(line, "isready");
        held += line.capacity();
        kept.push_back(std::move(line));
    }
    EXPECT_EQ(kept.size(), 1000u);
    EXPECT_LT(held, 1000u * 64);
}

TEST(LineInput, WaitingMeansAWholeLineOrTheEnd) {
    Pipe pipe;
    LineReader reader(pipe.read);
    std::string line = "untouched";
    EXPECT_FALSE(reader.lineWaiting()) << "an empty pipe does not block";
    pipe.send("e2");
    EXPECT_FALSE(reader.lineWaiting()) << "half a line is not waiting";
    EXPECT_FALSE(reader.takeWaitingLine(line));
    EXPECT_EQ(line, "untouched");
    pipe.send("e4\r\n.\n");  // the rest of it and another, in one write
    EXPECT_TRUE(reader.lineWaiting());
    ASSERT_TRUE(reader.takeWaitingLine(line));
    EXPECT_EQ(line, "e2e4");
    EXPECT_TRUE(reader.lineWaiting()) << "the second line is in the buffer";
    ASSERT_TRUE(reader.takeWaitingLine(line));
    EXPECT_EQ(line, ".");
    EXPECT_FALSE(reader.lineWaiting());

    pipe.send("quit");
    pipe.closeWrite();
    EXPECT_TRUE(reader.lineWaiting()) << "at the end the last line is whole";
    ASSERT_TRUE(reader.takeWaitingLine(line));
    EXPECT_EQ(line, "quit");
    EXPECT_TRUE(reader.lineWaiting()) << "the end itself is waiting";
    EXPECT_FALSE(reader.takeWaitingLine(line));
    EXPECT_EQ(reader.readLine(line), ReadResult::END);
}

TEST(LineInput, KeptLinesComeFirstInTheirOrder) {
    Pipe pipe;
    pipe.send("c\nd\n");
    pipe.closeWrite();
    LineReader reader(pipe.read);
    std::string line;
    ASSERT_TRUE(reader.lineWaiting());
    ASSERT_TRUE(reader.takeWaitingLine(line));
    reader.keep(line);
    reader.keep("x");
    // The non-blocking calls see only what has not been taken.
    ASSERT_TRUE(reader.takeWaitingLine(line));
    EXPECT_EQ(line, "d");
    reader.keep(line);
    EXPECT_TRUE(reader.lineWaiting()) << "the end is waiting";
    EXPECT_FALSE(reader.takeWaitingLine(line));
    EXPECT_EQ(allLines(reader), (std::vector<std::string>{"c", "x", "d"}));
}

// A directory opens for reading, but every read of it fails.
TEST(LineInput, ReportsEachFailedReadAndGivesUpAfterThree) {
    for (bool polledFirst : {false, true}) {
        const int directory = open(".", O_RDONLY | O_DIRECTORY);
        ASSERT_GE(directory, 0);
        char* report = nullptr;
        size_t reportSize = 0;
        std::FILE* errors = open_memstream(&report, &reportSize);
        LineReader reader(directory, errors);
        // A failure met by the non-blocking test is reported by readLine, once.
        if (polledFirst) {
            EXPECT_TRUE(reader.lineWaiting());
        }
        std::string line = "previous line";
        EXPECT_EQ(reader.readLine(line), ReadResult::FAILED);
        EXPECT_EQ(line, "previous line");
        std::fclose(errors);
        close(directory);
        const std::string text(report, reportSize);
        std::free(report);
        const std::string once = "tolvarin: cannot read standard input: Is a directory\n";
        EXPECT_EQ(text, once + once + once) << (polledFirst ? "polled first" : "read at once");
    }
}

}  // namespace
