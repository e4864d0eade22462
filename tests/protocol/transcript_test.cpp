// End-to-end transcripts: each NAME.in in the transcripts folder is written to
// the real engine binary, and everything it prints must equal NAME.out (where
// {any} stands for one blank-free token, such as a time or a book move). The
// transcripts in its uci folder are written as a UCI front end writes them,
// each "go" answered before the next line (runUciSession).
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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

const std::filesystem::path XBOARD_DIR(TOLVARIN_TRANSCRIPTS);
const std::filesystem::path UCI_DIR = XBOARD_DIR / "uci";

void expectTranscript(const std::filesystem::path& dir, const std::string& name,
                      EngineOutput (*run)(const std::string&)) {
    std::string input = readFile(dir / (name + ".in"));
    std::string expected = readFile(dir / (name + ".out"));
    EngineOutput result = run(input);
    EXPECT_EQ(compareOutput(expected, result.out), "") << "full output:\n" << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
}

TEST_P(Transcript, OutputMatches) { expectTranscript(XBOARD_DIR, GetParam(), runEngine); }

class UciTranscript : public testing::TestWithParam<std::string> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(UciTranscript);

TEST_P(UciTranscript, OutputMatches) { expectTranscript(UCI_DIR, GetParam(), runUciSession); }

auto paramName = [](const testing::TestParamInfo<std::string>& info) { return info.param; };
INSTANTIATE_TEST_SUITE_P(Engine, Transcript, testing::ValuesIn(transcriptNames(XBOARD_DIR)), paramName);
INSTANTIATE_TEST_SUITE_P(Engine, UciTranscript, testing::ValuesIn(transcriptNames(UCI_DIR)), paramName);

}  // namespace
