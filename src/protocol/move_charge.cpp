/*
 * Each engineMoved stores what the clock should read next, and the following clockRead measures
 * the shortfall against it. An accepted shortfall feeds two ring windows and a running minimum,
 * which value and typical combine afresh on each call.
 */
#include "protocol/move_charge.h"

#include <algorithm>
#include <limits>

void MoveCharge::Window::add(int64_t sample) {
    samples[next] = static_cast<int>(std::min<int64_t>(sample, std::numeric_limits<int>::max()));
    next = (next + 1) % SAMPLES;
    count = std::min(count + 1, SAMPLES);
}

// Slots not yet filled hold 0, so scanning the whole array works before the window is full.
int MoveCharge::Window::largest() const { return *std::max_element(samples.begin(), samples.end()); }

// Until the window is full the samples taken are the first `count`.
int MoveCharge::Window::median() const {
    if (count == 0) return 0;
    std::array<int, SAMPLES> taken = samples;
    std::nth_element(taken.begin(), taken.begin() + count / 2, taken.begin() + count);
    return taken[count / 2];
}

void MoveCharge::engineMoved(int timeLeft, int increment, int64_t thinkingMs) {
    // Taken before the next line clears the flag: a second move with no reading between them
    // yields no sample.
    awaitingReading = clockCurrent;
    clockCurrent = false;
    expectedReading = int64_t{timeLeft} + increment - thinkingMs;
    thinking = thinkingMs;
    clockBefore = timeLeft;
}

// A clock that rose instead (a new control, a fixed time per move) is no
// sample, nor is a fall that no move explains.
void MoveCharge::clockRead(int timeLeft) {
    const int64_t beyond = expectedReading - timeLeft;
    if (awaitingReading && beyond >= 0 && beyond <= clockBefore / CLOCK_SHARE_DIVISOR) {
        // From 10000 with no increment, 50 thinking and a reading of 9870, beyond is 80 and fall
        // 130; 160 > 50 makes it a quick move.
        const int64_t fall = beyond + thinking;
        beyondThinking.add(beyond);
        if (2 * beyond > thinking) quickMoves.add(fall);
        cheapestFall = cheapestFall < 0 ? fall : std::min(cheapestFall, fall);
    }
    awaitingReading = false;
    clockCurrent = true;
}

void MoveCharge::clockSet() {
    awaitingReading = false;
    clockCurrent = true;
}

int MoveCharge::heldCheapestFall() const {
    return cheapestFall < 0 ? 0 : static_cast<int>(std::min<int64_t>(cheapestFall, CHEAPEST_FALL_HELD));
}

int MoveCharge::value() const {
    return std::max({beyondThinking.largest(), quickMoves.largest(), heldCheapestFall()});
}

int MoveCharge::typical() const {
    return std::max({beyondThinking.median(), quickMoves.median(), heldCheapestFall()});
}

int MoveCharge::bounded(int figure, int timeLeft) {
    // A negative clock counts as 0; with 200 left, a figure of 80 becomes 50.
    return std::min(figure, std::max(timeLeft, 0) / CLOCK_SHARE_DIVISOR);
}
