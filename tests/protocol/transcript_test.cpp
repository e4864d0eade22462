// End-to-end transcripts: each NAME.in in the transcripts folder is written to
// the real engine binary, and everything it prints must equal NAME.out (where
// {any} stands for one blank-free token, such as a time or a book move).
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

std::vector<std::string> transcriptNames() {
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(TOLVARIN_TRANSCRIPTS)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(TOLVARIN_TRANSCRIPTS)) {
        if (entry.path().extension() == ".in") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class Transcript : public testing::TestWithParam<std::string> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Transcript);

TEST_P(Transcript, OutputMatches) {
    std::filesystem::path dir(TOLVARIN_TRANSCRIPTS);
    std::string input = readFile(dir / (GetParam() + ".in"));
    std::string expected = readFile(dir / (GetParam() + ".out"));
    EngineOutput result = runEngine(input);
    EXPECT_EQ(compareOutput(expected, result.out), "") << "full output:\n" << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Engine, Transcript, testing::ValuesIn(transcriptNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
