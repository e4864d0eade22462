#include "search/clock.h"

#include <chrono>
#include <thread>

namespace {
Clock::Source currentSource = nullptr;
}

int64_t Clock::nowMs() {
    if (currentSource != nullptr) return currentSource();
    // Monotonic: a wall clock set back during a search must not stretch it.
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Clock::setSource(Source source) { currentSource = source; }

void Clock::pause(int ms) {
    if (currentSource == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
