#include "book/random_source.h"

#include <cstdint>
#include <random>

#include "search/clock.h"

namespace {

RandomSource::Source installedSource = nullptr;

// Created at the first draw, so that its seed is the time of that draw.
std::mt19937_64& generator() {
    static std::mt19937_64 engine{static_cast<uint64_t>(Clock::nowMs())};
    return engine;
}

// The top 53 bits as a fraction: exactly representable, never 1.
double generatedFraction() { return static_cast<double>(generator()() >> 11) * 0x1.0p-53; }

}  // namespace

double RandomSource::nextFraction() {
    if (installedSource != nullptr) return installedSource();
    return generatedFraction();
}

void RandomSource::setSource(Source source) { installedSource = source; }
