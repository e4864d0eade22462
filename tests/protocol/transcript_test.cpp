// End-to-end transcripts: each NAME.in in the transcripts folder is written to
// the real engine binary, and everything it prints must equal NAME.out (where
// {any} stands for one blank-free token, such as a time or a book move).
//
// A line {wait} in NAME.in is not sent: the lines after it are written only
// once the engine has printed what NAME.out lists before its own {wait} line
// of the same number. So a transcript can give the next line to an engine
// that has finished what it was doing, and not before.
//
// The transcripts in its uci folder are written as a UCI front end writes
// them, each "go" answered before the next line (runUciSession).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::filesystem::path XBOARD_DIR(TOLVARIN_TRANSCRIPTS);
const std::filesystem::path UCI_DIR = XBOARD_DIR / "uci";

std::vector<std::string> transcriptNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(dir)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".in") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class Transcript : public testing::TestWithParam<std::string> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Transcript);

constexpr std::string_view WAIT = "{wait}\n";

// The text between {wait} lines, and the marker lines removed.
std::vector<std::string> splitAtWaits(const std::string& text) {
    std::vector<std::string> parts(1);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line + "\n" == WAIT) parts.emplace_back();
        else parts.back() += in.eof() ? line : line + "\n";
    }
    return parts;
}

TEST_P(Transcript, OutputMatches) {
    const std::vector<std::string> inputs = splitAtWaits(readFile(XBOARD_DIR / (GetParam() + ".in")));
    const std::vector<std::string> outputs = splitAtWaits(readFile(XBOARD_DIR / (GetParam() + ".out")));
    ASSERT_EQ(inputs.size(), outputs.size()) << "{wait} lines in NAME.in and NAME.out";
    std::string expected;
    std::vector<size_t> linesBefore;
    for (const std::string& part : outputs) {
        expected += part;
        linesBefore.push_back(static_cast<size_t>(std::count(expected.begin(), expected.end(), '\n')));
    }
    EngineOutput result = runEngineInSteps(inputs, linesBefore);
    EXPECT_EQ(compareOutput(expected, result.out), "") << "full output:\n" << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
}

class UciTranscript : public testing::TestWithParam<std::string> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(UciTranscript);

TEST_P(UciTranscript, OutputMatches) {
    const std::string expected = readFile(UCI_DIR / (GetParam() + ".out"));
    EngineOutput result = runUciSession(readFile(UCI_DIR / (GetParam() + ".in")));
    EXPECT_EQ(compareOutput(expected, result.out), "") << "full output:\n" << result.out;
    EXPECT_EQ(result.exitCode, 0);
}

auto paramName = [](const testing::TestParamInfo<std::string>& info) { return info.param; };
INSTANTIATE_TEST_SUITE_P(Engine, Transcript, testing::ValuesIn(transcriptNames(XBOARD_DIR)), paramName);
INSTANTIATE_TEST_SUITE_P(Engine, UciTranscript, testing::ValuesIn(transcriptNames(UCI_DIR)), paramName);

}  // namespace
