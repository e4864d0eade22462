#include "protocol/move_charge.h"

#include <algorithm>
#include <limits>

void MoveCharge::engineMoved(int timeLeft, int increment, int64_t thinking) {
    awaitingReading = clockCurrent;
    clockCurrent = false;
    expectedReading = int64_t{timeLeft} + increment - thinking;
}

// A clock that rose instead (a new control, a fixed time per move) is no sample.
void MoveCharge::clockRead(int timeLeft) {
    const int64_t charge = expectedReading - timeLeft;
    if (awaitingReading && charge >= 0) {
        samples[nextSample] = static_cast<int>(std::min<int64_t>(charge, std::numeric_limits<int>::max()));
        nextSample = (nextSample + 1) % SAMPLES;
    }
    awaitingReading = false;
    clockCurrent = true;
}

void MoveCharge::clockSet() {
    awaitingReading = false;
    clockCurrent = true;
}

int MoveCharge::value() const { return *std::max_element(samples.begin(), samples.end()); }
