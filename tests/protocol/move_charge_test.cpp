// The front end's charge per move, learned from the clock readings that follow
// the engine's moves.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/clock_commands.h"

namespace {

// A command line, or "move N": the engine moved after thinking N ms.
struct Script {
    const char* name;
    std::vector<std::string> steps;
    int charge;
};

void play(const std::vector<std::string>& steps, ClockSettings& clock) {
    for (const std::string& step : steps) {
        const bool move = step.starts_with("move ");
        if (move) clock.charge.engineMoved(clock.timeLeft, clock.increment, std::stoi(step.substr(5)));
        else if (step.starts_with("level")) applyLevel(step, clock);
        else if (step.starts_with("st")) applySt(step, clock);
        else applyTime(step, clock);
    }
}

const Script SCRIPTS[] = {
    // 10 s, then each move falls 80 ms further than its thinking.
    {"falling clock", {"time 1000", "move 120", "time 980", "move 40", "time 968", "move 0", "time 960"}, 80},
    // The clock falls by the thinking and the charge, less the increment.
    {"increment", {"level 0 1 1", "move 500", "time 6041", "move 20", "time 6139"}, 90},
    // Readings rounded down to 10 ms: 10000 - 123 - 9790.
    {"rounded", {"time 1000", "move 123", "time 979"}, 87},
    {"no move", {"time 1000", "time 900"}, 0},
    {"no reading", {"time 1000", "move 100"}, 0},
    // A clock that rises (a new control, a fixed time a move) is no sample.
    {"new control", {"level 40 1 0", "time 100", "move 50", "time 6000"}, 0},
    {"st", {"st 5", "move 4000", "time 500"}, 0},
    // A reading after two moves spans both; one after a new clock compares with nothing.
    {"two moves", {"time 1000", "move 100", "move 100", "time 700"}, 0},
    {"level between", {"time 1000", "move 100", "level 0 1 0", "time 500"}, 0},
    {"st between", {"time 1000", "move 100", "st 10", "time 500"}, 0},
    {"line that is no reading", {"time 1000", "move 100", "time x", "time 980"}, 100},
    // The first move after the engine started: nothing read yet.
    {"unread clock", {"move 0", "time 980"}, 0},
};

TEST(MoveCharge, LearnedFromTheReadingAfterEachEngineMove) {
    for (const Script& script : SCRIPTS) {
        ClockSettings clock;
        play(script.steps, clock);
        EXPECT_EQ(clock.charge.value(), script.charge) << script.name;
    }
}

// The largest of the last 16 samples: a busy spell counts while it lasts.
TEST(MoveCharge, ASpikeHoldsForSixteenMoves) {
    ClockSettings clock;
    int centiseconds = 60000;
    const auto moveCharged = [&](int charge) {
        applyTime("time " + std::to_string(centiseconds), clock);
        clock.charge.engineMoved(clock.timeLeft, 0, 0);
        centiseconds -= charge / 10;
        applyTime("time " + std::to_string(centiseconds), clock);
    };
    moveCharged(80);
    moveCharged(210);
    for (int move = 1; move <= 15; ++move) {
        moveCharged(80);
        EXPECT_EQ(clock.charge.value(), 210) << move;
    }
    moveCharged(80);
    EXPECT_EQ(clock.charge.value(), 80);
    clock.charge.forget();
    EXPECT_EQ(clock.charge.value(), 0);
}

}  // namespace
