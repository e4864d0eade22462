// Analysis mode through a pipe to the real engine, with the clock running:
// a line that arrives while the engine analyses is answered, or ends the
// search, at once. The limits are generous; the transcripts analysis_*
// show what is carried out, independent of timing.
#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

// The engine answers within a few milliseconds; this allows for a busy machine.
constexpr int LIMIT_MS = 100;
// Long enough for the start position's first thinking lines on any machine.
constexpr int START_MS = 10000;

using Clock = std::chrono::steady_clock;

bool isThinkingLine(const std::string& line) { return !line.empty() && line[0] >= '1' && line[0] <= '9'; }

int64_t msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The legal moves after `moves` from the start position, as coordinate text.
std::vector<std::string> legalMovesAfter(const std::string& moves) {
    auto board = startBoard();
    playMoves(board->position, moves);
    std::vector<std::string> legal;
    for (int i = 0; i < board->position.rootMoveCount(); ++i) {
        if (board->position.isLegal(board->position.moveStack[i]))
            legal.push_back(board->position.moveStack[i].toText());
    }
    return legal;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class Analysing : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.started());
        for (int i = 0; i < 6; ++i) ASSERT_TRUE(engine.readLine(START_MS)) << "banner";
        engine.send("new\nforce\nanalyze\n");
        ASSERT_TRUE(nextThinkingLine(START_MS)) << "no thinking line after analyze";
    }

    // Thinking lines in between are skipped.
    std::optional<std::string> nextLineStarting(const std::string& start, int ms) {
        const auto begin = Clock::now();
        while (auto line = engine.readLine(static_cast<int>(ms - msSince(begin)))) {
            if (line->starts_with(start)) return line;
            if (!isThinkingLine(*line)) ADD_FAILURE() << "unexpected line " << *line;
        }
        return std::nullopt;
    }

    std::optional<std::string> nextThinkingLine(int ms) {
        auto line = engine.readLine(ms);
        if (line && !isThinkingLine(*line)) ADD_FAILURE() << "unexpected line " << *line;
        return line;
    }

    void waitForDepth(int depth) {
        for (auto line = nextThinkingLine(START_MS); line; line = nextThinkingLine(START_MS)) {
            if (std::stoi(words(*line)[0]) >= depth) return;
        }
        FAIL() << "no thinking line of depth " << depth;
    }

    EngineSession engine;
};

TEST_F(Analysing, AnswersStatusAndPingAtOnceAndGoesOn) {
    waitForDepth(6);
    int64_t nodesAtFirst = 0;
    for (const char* request : {".\n", "ping 7\n"}) {
        const auto sent = Clock::now();
        engine.send(request);
        const auto answer = nextLineStarting(request[0] == '.' ? "stat01:" : "pong", LIMIT_MS);
        ASSERT_TRUE(answer) << "no answer to " << request;
        EXPECT_LT(msSince(sent), LIMIT_MS) << *answer;
        if (request[0] != '.') {
            EXPECT_EQ(*answer, "pong 7");
            continue;
        }
        nodesAtFirst = std::stoll(words(*answer)[2]);
        // TIME NODES DEPTH LEFT TOTAL MOVE, the move one of White's; at
        // the root, between two root moves, there is none.
        const auto field = words(*answer);
        ASSERT_GE(field.size(), 6u) << *answer;
        EXPECT_GT(std::stoll(field[2]), 0);
        EXPECT_GE(std::stoi(field[3]), 7);
        EXPECT_EQ(field[5], "20");
        if (field.size() == 6) {
            EXPECT_EQ(field[4], "20") << *answer;
        } else {
            EXPECT_LT(std::stoi(field[4]), 20);
            EXPECT_TRUE(contains(legalMovesAfter(""), field[6])) << *answer;
        }
    }
    // A line that comes in pieces is carried out once it is whole.
    engine.send("ping");
    EXPECT_FALSE(nextLineStarting("pong", 200)) << "half a line answered";
    engine.send(" 8\n");
    EXPECT_EQ(nextLineStarting("pong", LIMIT_MS), "pong 8");
    // The search went on all along, without starting again, and the lines
    // that front ends send to every engine are passed over silently.
    engine.send("random\ncomputer\nname X\nrating 1 2\ndraw\nnps 1\nhard\neasy\nresult *\n?\n.\n");
    const auto status = nextLineStarting("stat01:", LIMIT_MS);
    ASSERT_TRUE(status);
    EXPECT_GE(std::stoi(words(*status)[3]), 7) << *status;
    EXPECT_GT(std::stoll(words(*status)[2]), nodesAtFirst) << *status;
}

// Sent just after depth 6 has ended: depth 7 takes far longer than the
// answer, so no line of the old search can come first.
TEST_F(Analysing, AMoveRestartsTheAnalysisOnTheNewPosition) {
    waitForDepth(6);
    const auto sent = Clock::now();
    engine.send("e2e4\n");
    const auto line = nextThinkingLine(LIMIT_MS);
    ASSERT_TRUE(line) << "no thinking line within " << LIMIT_MS << " ms";
    EXPECT_LT(msSince(sent), LIMIT_MS);
    const auto field = words(*line);
    ASSERT_GE(field.size(), 5u) << *line;
    EXPECT_EQ(field[0], "1") << *line;
    EXPECT_TRUE(contains(legalMovesAfter("e2e4"), field[4])) << *line;
}

// "." after a move in the same write is carried out after the move, by the
// new search: had it gone ahead of the move, the old search (at depth 7 or
// more, in one of White's moves) would answer it.
TEST_F(Analysing, TwoLinesInOneWriteAreCarriedOutInOrder) {
    waitForDepth(6);
    engine.send("e2e4\n.\n");
    const auto status = nextLineStarting("stat01:", LIMIT_MS);
    ASSERT_TRUE(status) << "no answer to .";
    const auto field = words(*status);
    ASSERT_GE(field.size(), 6u) << *status;
    EXPECT_EQ(field[3], "1") << *status;
    if (field.size() > 6) {
        EXPECT_TRUE(contains(legalMovesAfter("e2e4"), field[6])) << *status;
    }
    const auto line = nextThinkingLine(LIMIT_MS);
    ASSERT_TRUE(line);
    EXPECT_TRUE(contains(legalMovesAfter("e2e4"), words(*line)[4])) << *line;
}

// exclude, include and option start the analysis afresh at once, on the
// moves left and with the lines asked for; with every move left out there is
// nothing to search, and nothing is printed until a move is taken in again.
TEST_F(Analysing, ChangedRootMovesAndLinesRestartTheAnalysisAtOnce) {
    waitForDepth(6);
    engine.send("exclude all\n");
    while (engine.readLine(LIMIT_MS)) {
    }
    EXPECT_FALSE(engine.readLine(500)) << "output with every move left out";
    engine.send("include e2e4\ninclude d2d4\n");
    for (int i = 0; i < 6; ++i) {
        const auto line = nextThinkingLine(LIMIT_MS);
        ASSERT_TRUE(line);
        EXPECT_TRUE(words(*line)[4] == "e2e4" || words(*line)[4] == "d2d4") << *line;
    }
    // Three lines of one depth in a row come only from a search of three
    // lines; from depth 2 on, none of them is a line of the searches before.
    engine.send("include all\noption MultiPV=3\n");
    std::vector<std::string> run;
    for (auto line = nextThinkingLine(START_MS); line && run.size() < 3; line = nextThinkingLine(START_MS)) {
        const auto field = words(*line);
        if (!run.empty() && words(run.back())[0] != field[0]) run.clear();
        if (field[0] != "1") run.push_back(*line);
    }
    ASSERT_EQ(run.size(), 3u);
    std::vector<std::string> firstMoves;
    for (const std::string& line : run) firstMoves.push_back(words(line)[4]);
    std::sort(firstMoves.begin(), firstMoves.end());
    EXPECT_EQ(std::unique(firstMoves.begin(), firstMoves.end()), firstMoves.end()) << run[0] << run[1] << run[2];
    for (const std::string& move : firstMoves) EXPECT_TRUE(contains(legalMovesAfter(""), move)) << move;
}

TEST_F(Analysing, ExitStopsTheOutputAndLeavesTheEngineAnswering) {
    const auto sent = Clock::now();
    engine.send("exit\n");
    // Whatever the search printed before it saw "exit" comes at once.
    while (engine.readLine(LIMIT_MS)) {
        EXPECT_LT(msSince(sent), LIMIT_MS);
    }
    EXPECT_FALSE(engine.readLine(500)) << "output after exit";
    engine.send(".\nping 9\n");
    EXPECT_EQ(engine.readLine(LIMIT_MS), "Unknown command: .");
    EXPECT_EQ(engine.readLine(LIMIT_MS), "pong 9");
}

TEST_F(Analysing, QuitAndTheEndOfInputEndTheProgramAtOnce) {
    const auto sent = Clock::now();
    engine.send("quit\n");
    EXPECT_TRUE(engine.endsWithin(LIMIT_MS));
    EXPECT_LT(msSince(sent), LIMIT_MS);
    EXPECT_EQ(engine.exitCode(), 0);

    EngineSession second;
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(second.readLine(START_MS));
    second.send("analyze\n");
    ASSERT_TRUE(second.readLine(START_MS));
    const auto closed = Clock::now();
    second.closeInput();
    EXPECT_TRUE(second.endsWithin(LIMIT_MS));
    EXPECT_LT(msSince(closed), LIMIT_MS);
    EXPECT_EQ(second.exitCode(), 0);
}

}  // namespace
