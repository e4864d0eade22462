// Pondering in xboard mode, through a pipe to the real program: after its
// move the engine thinks on the reply it expects, and every line that comes
// meanwhile is carried out in order, the reply as a hit, anything else after
// the pondering has stopped and the reply has been taken back.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Out of the book, a quiet middlegame with many moves for both sides.
constexpr const char* OPENING = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";

int64_t msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

bool isThinking(const std::string& line) {
    const auto w = words(line);
    return w.size() >= 4 && w[0].find_first_not_of("0123456789") == std::string::npos;
}

// The program playing white on OPENING with pondering on, 40 moves in 20 s
// (a budget of about half a second a move): it has made its first move and
// ponders on the reply its last thinking line expects.
class Pondering : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.started());
        send(std::string("xboard\nprotover 2\nhard\nnew\nforce\nsetboard ") + OPENING + "\nlevel 40 0:20 0\npost\ngo");
        std::string last;
        while (const auto line = engine.readLine(10000)) {
            if (line->starts_with("move ")) {
                move = words(*line)[1];
                break;
            }
            if (isThinking(*line)) last = *line;
        }
        ASSERT_FALSE(move.empty());
        ASSERT_GE(words(last).size(), 6u) << last;
        reply = words(last)[5];
        // The first thinking line of the pondering: the reply, then the answer.
        const auto pondering = engine.readLine(5000);
        ASSERT_TRUE(pondering && isThinking(*pondering)) << pondering.value_or("nothing");
        EXPECT_EQ(words(*pondering).at(4), reply) << *pondering;
    }

    void send(const std::string& lines) { engine.send(lines + "\n"); }

    // The next line that is not a thinking line, or "" when none comes in `ms`.
    std::string nextMessage(int ms = 5000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (const auto line = engine.readLine(static_cast<int>(std::max<int64_t>(0, -msSince(deadline))))) {
            if (!isThinking(*line)) return *line;
        }
        return "";
    }

    // Whether `moves`, played from OPENING, are all legal.
    static bool legal(const std::vector<std::string>& moves) {
        auto board = boardFromFen(OPENING);
        std::string text;
        for (const std::string& m : moves) text += (text.empty() ? "" : " ") + m;
        playMoves(board->position, text);
        return !testing::Test::HasFailure();
    }

    // A legal move of black's other than the reply.
    std::string otherReply() {
        auto board = boardFromFen(OPENING);
        playMoves(board->position, move);
        Position& p = board->position;
        for (int i = 0; i < p.rootMoveCount(); ++i) {
            const std::string text = p.moveStack[i].toText();
            if (text != reply && p.isLegal(p.moveStack[i])) return text;
        }
        return "";
    }

    EngineSession engine;
    std::string move, reply;
};

// The answer to the reply comes within the budget of a move counted from the
// reply, however long the pondering went on before it.
TEST_F(Pondering, AHitAnswersWithinTheBudgetFromTheHit) {
    usleep(800000);
    send("time 1950\notim 1950");
    const auto sent = Clock::now();
    send(reply);
    const std::string answer = nextMessage();
    const int64_t ms = msSince(sent);
    ASSERT_TRUE(answer.starts_with("move ")) << answer;
    EXPECT_LE(ms, 1000) << "about 475 ms of budget";
    EXPECT_TRUE(legal({move, reply, words(answer)[1]}));
}

TEST_F(Pondering, AMissSearchesTheMovePlayed) {
    const std::string other = otherReply();
    ASSERT_FALSE(other.empty());
    send("time 1950\notim 1950\n" + other);
    const std::string answer = nextMessage();
    ASSERT_TRUE(answer.starts_with("move ")) << answer;
    EXPECT_TRUE(legal({move, other, words(answer)[1]}));
}

// ping is answered at once and the pondering goes on: the hit still counts.
TEST_F(Pondering, PingTimeAndOtimAreCarriedOutAtOnce) {
    const auto sent = Clock::now();
    send("time 1950\notim 1950\nping 7");
    EXPECT_EQ(nextMessage(), "pong 7");
    EXPECT_LT(msSince(sent), 100);
    send(reply);
    const std::string answer = nextMessage();
    ASSERT_TRUE(answer.starts_with("move ")) << answer;
    EXPECT_TRUE(legal({move, reply, words(answer)[1]}));
}

// force stops the pondering and takes the reply back: the reply then comes
// as a move in force mode, and "go" plays on from the real position.
TEST_F(Pondering, ForceStopsItOnTheRealPosition) {
    send("force\n" + reply + "\nping 1");
    EXPECT_EQ(nextMessage(), "pong 1");
    send("go");
    const std::string answer = nextMessage();
    ASSERT_TRUE(answer.starts_with("move ")) << answer;
    EXPECT_TRUE(legal({move, reply, words(answer)[1]}));
}

// new stops it too: the engine then plays black in a new game.
TEST_F(Pondering, NewStartsAFreshGame) {
    send("new\nping 2");
    EXPECT_EQ(nextMessage(), "pong 2");
    send("e2e4");
    const std::string answer = nextMessage();
    ASSERT_TRUE(answer.starts_with("move ")) << answer;
    auto board = startBoard();
    playMoves(board->position, "e2e4 " + words(answer)[1]);
}

// easy stops it; the reply is then searched as any move.
TEST_F(Pondering, EasyStopsIt) {
    send("easy\n" + reply);
    const std::string answer = nextMessage();
    ASSERT_TRUE(answer.starts_with("move ")) << answer;
    EXPECT_TRUE(legal({move, reply, words(answer)[1]}));
    EXPECT_EQ(nextMessage(300), "") << "no pondering after easy";
}

TEST_F(Pondering, QuitEndsTheProgramAtOnce) {
    const auto sent = Clock::now();
    send("quit");
    EXPECT_TRUE(engine.endsWithin(1000));
    EXPECT_LT(msSince(sent), 200);
    EXPECT_EQ(engine.exitCode(), 0);
}

}  // namespace
