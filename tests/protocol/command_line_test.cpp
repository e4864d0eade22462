#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/command_line.h"

namespace {

struct Call {
    std::vector<const char*> arguments;  // after the program name
    int exitCode;
    const char* firstLine;  // of standard output for 0, of standard error for 2
};

// -1: no arguments, the engine runs and nothing is printed.
TEST(CommandLine, AnswersOrRefusesItsArguments) {
    const Call calls[] = {
        {{}, -1, ""},
        {{"--version"}, 0, "Tolvarin 0.6.2"},
        {{"--help"}, 0, "usage: tolvarin [--help | --version | bench [DEPTH]]"},
        {{"--version", "--help"}, 0, "Tolvarin 0.6.2"},
        {{"--bogus"}, 2, "tolvarin: unknown option \"--bogus\""},
        {{""}, 2, "tolvarin: unknown option \"\""},
        {{"--help", "x y"}, 2, "tolvarin: unknown option \"x y\""},
        {{"bench", "0"}, 2, "tolvarin: bench DEPTH must be a whole number from 1 to 30, not \"0\""},
        {{"bench", "31"}, 2, "tolvarin: bench DEPTH must be a whole number from 1 to 30, not \"31\""},
        {{"bench", "6x"}, 2, "tolvarin: bench DEPTH must be a whole number from 1 to 30, not \"6x\""},
        {{"bench", "5", "6"}, 2, "tolvarin: bench takes at most a depth"},
        {{"--help", "bench"}, 2, "tolvarin: unknown option \"bench\""},
    };
    for (const Call& c : calls) {
        std::vector<const char*> argv{"tolvarin"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int exitCode = answerCommandLine(static_cast<int>(argv.size()), argv.data());
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string& printed = exitCode == 2 ? err : out;
        const std::string& silent = exitCode == 2 ? out : err;
        const std::string label = argv.size() > 1 ? std::string("\"") + argv[1] + "\"..." : "no arguments";
        EXPECT_EQ(exitCode, c.exitCode) << label;
        EXPECT_EQ(printed.substr(0, printed.find('\n')), c.firstLine) << label;
        EXPECT_EQ(silent, "") << label;
    }
}

// As match frameworks run it: "bench" alone is the depth-6 bench, the same
// search as tolvarin-bench's, and its last line gives the node count (the
// search's signature) and the speed.
TEST(CommandLine, BenchEndsWithNodesAndNodesPerSecond) {
    const char* argv[] = {"tolvarin", "bench"};
    testing::internal::CaptureStdout();
    EXPECT_EQ(answerCommandLine(2, argv), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const size_t last = out.rfind('\n', out.size() - 2) + 1;
    const std::string line = out.substr(last);
    EXPECT_TRUE(line.starts_with("10904893 nodes ")) << line;
    EXPECT_TRUE(line.ends_with(" nps\n")) << line;
    EXPECT_NE(out.find("Nodes searched  : 10904893\n"), std::string::npos);
}

}  // namespace
