#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/line_input.h"

namespace {

std::FILE* fileWith(const std::string& text) {
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return file;
}

TEST(LineInput, DropsTheTerminatorAndOneCarriageReturn) {
    std::FILE* in = fileWith("go\r\n\nsd 4\r\r\n\r\nlast without end");
    std::vector<std::string> lines;
    std::string line;
    while (readCommandLine(in, stderr, line) == ReadResult::LINE) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"go", "", "sd 4\r", "", "last without end"}));
    EXPECT_EQ(readCommandLine(in, stderr, line), ReadResult::END) << "end of input stays the end";
    std::fclose(in);
}

TEST(LineInput, KeepsEmbeddedBytesOfALine) {
    std::FILE* in = fileWith(std::string("a\0b\n", 4));
    std::string line;
    ASSERT_EQ(readCommandLine(in, stderr, line), ReadResult::LINE);
    EXPECT_EQ(line, std::string("a\0b", 3));
    std::fclose(in);
}

// A directory opens for reading, but every read of it fails.
TEST(LineInput, ReportsEachFailedReadAndGivesUpAfterThree) {
    std::FILE* in = std::fopen(".", "r");
    ASSERT_NE(in, nullptr);
    char* report = nullptr;
    size_t reportSize = 0;
    std::FILE* errors = open_memstream(&report, &reportSize);
    std::string line = "previous line";
    EXPECT_EQ(readCommandLine(in, errors, line), ReadResult::FAILED);
    std::fclose(errors);
    std::fclose(in);
    const std::string text(report, reportSize);
    std::free(report);
    const std::string once = "tolvarin: cannot read standard input: Is a directory\n";
    EXPECT_EQ(text, once + once + once);
}

}  // namespace
