/*
 * Calls answerCommandLine with prepared argument lists and checks its return value, the first line
 * it prints and that the other output stream stays empty.
 */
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
    // The lists of two show the order of work: of --version and --help the first is answered, but
    // a bad argument after --help refuses the whole line, so no help may be printed before the
    // later argument is checked.
    const Call calls[] = {
        {{}, -1, ""},
        {{"--version"}, 0, "Tolvarin 0.6.2"},
        {{"--help"}, 0, "usage: tolvarin [--help | --version]"},
        {{"--version", "--help"}, 0, "Tolvarin 0.6.2"},
        {{"--bogus"}, 2, "tolvarin: unknown option \"--bogus\""},
        {{""}, 2, "tolvarin: unknown option \"\""},
        {{"--help", "x y"}, 2, "tolvarin: unknown option \"x y\""},
    };
    for (const Call& c : calls) {
        // Unlike the argv of main, this one has no null pointer at its end, so the function must
        // go by the count.
        std::vector<const char*> argv{"tolvarin"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int exitCode = answerCommandLine(static_cast<int>(argv.size()), argv.data());
        // Both captures end before the first expectation; otherwise a failure message could land
        // in the captured text.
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

}  // namespace
