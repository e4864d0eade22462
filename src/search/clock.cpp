#include "search/clock.h"

#include <chrono>

namespace {
Clock::Source currentSource = nullptr;
}

int64_t Clock::nowMs() {
    if (currentSource != nullptr) return currentSource();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::setSource(Source source) { currentSource = source; }
