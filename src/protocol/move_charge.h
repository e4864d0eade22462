#pragma once

#include <array>
#include <cstdint>

// The front end's charge per move: how much further its clock for the engine
// falls over one of the engine's moves than the engine's own thinking and the
// increment explain (the move travelling, being shown and being charged). It
// is learned from the clock reading ("time") that follows each engine move;
// the figure is the largest of the last 16 samples, so that a busy spell is
// covered while it lasts and forgotten after it, and a charge that only the
// quick moves show is kept between them.
class MoveCharge {
public:
    // The engine moved `thinking` ms after it started on a clock of
    // `timeLeft` ms; the front end then adds `increment`. Only a clock read
    // or set since the engine's previous move makes the next reading a sample.
    void engineMoved(int timeLeft, int increment, int64_t thinking);
    // A reading of the engine's clock ("time").
    void clockRead(int timeLeft);
    // The clock set anew ("level", "st"): no earlier move compares with it.
    void clockSet();
    // A new game: no samples.
    void forget() { *this = MoveCharge{}; }
    // Milliseconds; 0 before the first sample.
    int value() const;

private:
    static constexpr int SAMPLES = 16;
    std::array<int, SAMPLES> samples{};
    int nextSample = 0;
    bool clockCurrent = false;  // read or set since the engine's last move
    bool awaitingReading = false;
    int64_t expectedReading = 0;  // what the next reading would be with no charge
};
