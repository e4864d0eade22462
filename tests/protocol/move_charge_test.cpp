// The front end's charge per move, learned from the clock readings that follow
// the engine's moves.
#include <string>
#include <utility>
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
    // A front end that adds 20 ms to a quick move, then 80 ms to a slow one.
    {"added to the thinking", {"time 1000", "move 10", "time 997", "move 250", "time 964"}, 80},
    // The clock falls by the thinking and the charge, less the increment.
    {"increment", {"level 0 1 1", "move 20", "time 6093", "move 500", "time 6134"}, 90},
    // Readings rounded down to 10 ms: 9990 - 223 - 9660.
    {"rounded", {"time 1000", "move 0", "time 999", "move 223", "time 966"}, 107},
    // A front end that spends 120 ms while the engine thinks: a slow move shows
    // almost none of it, a quick one all of it, and a slower one after that
    // does not hide it.
    {"spent alongside", {"time 1000", "move 300", "time 969", "move 60", "time 957", "move 400", "time 917"}, 120},
    // No quick move yet: the cheapest fall, up to 100 ms.
    {"slow moves only", {"time 1000", "move 300", "time 969", "move 250", "time 943"}, 100},
    {"a cheap slow move", {"time 1000", "move 70", "time 992"}, 80},
    // The whole fall counts once it is more than one and a half times the
    // thinking; at exactly that, only what lies beyond the thinking (after a
    // first move that fell 10 ms).
    {"at one and a half", {"time 1000", "move 0", "time 999", "move 40", "time 993"}, 20},
    {"just past it", {"time 1000", "move 0", "time 999", "move 39", "time 993"}, 60},
    // 12 ms added to a move of 18 ms: the whole fall, less than three times 12.
    {"added to a quick move", {"time 1000", "move 18", "time 997"}, 30},
    {"increment, quick move", {"level 0 1 1", "move 30", "time 6088"}, 120},
    {"no move", {"time 1000", "time 900"}, 0},
    {"no reading", {"time 1000", "move 100"}, 0},
    // A clock that rises (a new control, a fixed time a move) is no sample.
    {"new control", {"level 40 1 0", "time 100", "move 50", "time 6000"}, 0},
    {"st", {"st 5", "move 4000", "time 500"}, 0},
    {"rises after a quick move", {"time 1000", "move 0", "time 1001"}, 0},
    // A reading after two moves spans both; one after a new clock compares with nothing.
    {"two moves", {"time 1000", "move 100", "move 100", "time 700"}, 0},
    {"level between", {"time 1000", "move 100", "level 0 1 0", "time 500"}, 0},
    {"st between", {"time 1000", "move 100", "st 10", "time 500"}, 0},
    {"line that is no reading", {"time 1000", "move 300", "time x", "time 958"}, 120},
    // The first move after the engine started: nothing read yet.
    {"unread clock", {"move 0", "time 980"}, 0},
    // A fall beyond the thinking of more than a quarter of the clock that
    // the move started from: a new game on the old clock, no move's charge.
    {"a fall no move explains", {"time 6000", "move 0", "time 1000"}, 0},
    {"a quarter of the clock", {"time 6000", "move 0", "time 4500"}, 15000},
};

TEST(MoveCharge, LearnedFromTheReadingAfterEachEngineMove) {
    for (const Script& script : SCRIPTS) {
        ClockSettings clock;
        play(script.steps, clock);
        EXPECT_EQ(clock.charge.value(), script.charge) << script.name;
    }
}

// The drivers get at most a quarter of the time left, however much was learned.
TEST(MoveCharge, BoundedByAQuarterOfTheTimeLeft) {
    ClockSettings clock;
    play({"time 6000", "move 0", "time 4500"}, clock);
    const std::pair<int, int> cases[] = {{60000, 15000}, {45000, 11250}, {1000, 250}, {0, 0}, {-500, 0}};
    for (const auto& [timeLeft, bounded] : cases) {
        EXPECT_EQ(MoveCharge::bounded(clock.charge.value(), timeLeft), bounded) << timeLeft;
    }
}

// What a move costs as a rule, for the reserve of the moves to come: the
// median of each window where value() takes the largest. Falls of quick
// moves on a busy machine, added to nothing; then a front end that spends
// 80 ms alongside slow moves.
TEST(MoveCharge, AsARuleTheMedianOfTheSamples) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> moves;  // thinking, fall
        int largest, typical;
    };
    const Case cases[] = {
        {"spikes", {{0, 80}, {0, 210}, {0, 75}, {0, 90}, {0, 100}}, 210, 90},
        {"alongside", {{300, 310}, {300, 300}, {0, 80}, {300, 310}, {0, 80}, {300, 300}, {0, 90}}, 90, 80},
        {"none yet", {}, 0, 0},
    };
    for (const Case& c : cases) {
        ClockSettings clock;
        int centiseconds = 60000;
        for (const auto& [thinking, fall] : c.moves) {
            applyTime("time " + std::to_string(centiseconds), clock);
            clock.charge.engineMoved(clock.timeLeft, 0, thinking);
            centiseconds -= fall / 10;
        }
        applyTime("time " + std::to_string(centiseconds), clock);
        EXPECT_EQ(clock.charge.value(), c.largest) << c.name;
        EXPECT_EQ(clock.charge.typical(), c.typical) << c.name;
    }
}

// The largest of the last 16 samples: a busy spell counts while it lasts.
// A quick move's whole fall stays through any number of slower moves, until
// 16 quick moves have followed it.
TEST(MoveCharge, ASpikeHoldsForSixteenMoves) {
    ClockSettings clock;
    int centiseconds = 60000;
    const auto moveCharged = [&](int thinking, int fall) {
        applyTime("time " + std::to_string(centiseconds), clock);
        clock.charge.engineMoved(clock.timeLeft, 0, thinking);
        centiseconds -= fall / 10;
        applyTime("time " + std::to_string(centiseconds), clock);
    };
    moveCharged(0, 80);
    moveCharged(0, 210);
    for (int move = 1; move <= 15; ++move) {
        moveCharged(0, 80);
        EXPECT_EQ(clock.charge.value(), 210) << move;
    }
    moveCharged(0, 80);
    EXPECT_EQ(clock.charge.value(), 80);
    clock.charge.forget();
    EXPECT_EQ(clock.charge.value(), 0);

    moveCharged(30, 100);
    for (int move = 1; move <= 40; ++move) moveCharged(300, 310);
    EXPECT_EQ(clock.charge.value(), 100);
    for (int move = 1; move <= 15; ++move) moveCharged(0, 80);
    EXPECT_EQ(clock.charge.value(), 100);
    moveCharged(0, 80);
    EXPECT_EQ(clock.charge.value(), 80);
}

}  // namespace
