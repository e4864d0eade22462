/*
 * Turns a rating into the settings of a weakened search, picks one of the root lines that search
 * found, and works out how long to appear to think. Settings are blended from the two table rows
 * around the rating. The line choice is a weighted draw steered by a fraction the caller passes
 * in, so chooseLine itself is deterministic; StrengthRandom supplies such fractions from one
 * generator shared by the whole process.
 */
#include "search/strength.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "search/clock.h"
#include "search/iterative_deepening.h"
#include "search/searcher.h"

namespace {

// Calibrated at 10 + 0.1 s: from 1400 up against the reference engine at
// the same rating, below it against the levels 200 higher (see the README).
// clang-format off
const std::vector<StrengthLevel> TABLE = {
    // elo   nodes  spread maxLoss lines share%
    {  600,     800,    95,   300,    8,   15},
    {  800,    1400,    80,   140,    6,   20},
    { 1000,    3000,    60,   130,    5,   25},
    { 1200,   10000,    40,   125,    5,   30},
    { 1400,   20000,    30,   120,    4,   40},
    { 1600,  100000,    14,   110,    3,   50},
    { 1800,  600000,     5,   100,    2,   60},
    { 1850, 3000000,     2,    80,    2,   70},
};
// clang-format on

int lerp(int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); }

// Built on the first call and seeded from the clock then; a later StrengthRandom::seed replaces
// that state.
std::mt19937_64& generator() {
    static std::mt19937_64 engine{static_cast<uint64_t>(Clock::nowMs())};
    return engine;
}

}  // namespace

const std::vector<StrengthLevel>& strengthTable() { return TABLE; }

StrengthLevel strengthLevel(int elo) {
    elo = std::clamp(elo, STRENGTH_ELO_MIN, STRENGTH_ELO_MAX);
    // Starts at 1 so that a row below exists, and stops at the last row at the latest.
    size_t upper = 1;
    while (upper + 1 < TABLE.size() && TABLE[upper].elo < elo) ++upper;
    const StrengthLevel& lo = TABLE[upper - 1];
    const StrengthLevel& hi = TABLE[upper];
    const double t = static_cast<double>(elo - lo.elo) / (hi.elo - lo.elo);
    StrengthLevel level;
    level.elo = elo;
    // Nodes grow by factors from row to row, so they are blended by logarithm: halfway between
    // 1400 and 1600 gives about 44721, where a linear blend would give 60000.
    level.nodes = std::llround(std::exp(std::log(static_cast<double>(lo.nodes)) * (1 - t) +
                                        std::log(static_cast<double>(hi.nodes)) * t));
    level.spread = lerp(lo.spread, hi.spread, t);
    level.maxLoss = lerp(lo.maxLoss, hi.maxLoss, t);
    level.lines = lerp(lo.lines, hi.lines, t);
    level.timeShare = lerp(lo.timeShare, hi.timeShare, t);
    return level;
}

int chooseLine(const std::vector<ScoredLine>& lines, const StrengthLevel& level, double fraction) {
    const int best = lines[0].score;
    if (best > MATE_BOUND || best < -MATE_BOUND || level.spread <= 0) return 0;
    const size_t count = std::min(lines.size(), static_cast<size_t>(std::max(level.lines, 1)));
    std::vector<double> weights(count, 0.0);
    double total = 0;
    for (size_t i = 0; i < count; ++i) {
        const int loss = best - lines[i].score + (lines[i].natural ? 0 : UNNATURAL_PENALTY);
        if (loss <= level.maxLoss) weights[i] = std::exp(-static_cast<double>(loss) / level.spread);
        total += weights[i];
    }
    // Nothing left (the best is unnatural and nothing natural is near it):
    // the best it is.
    if (total == 0) return 0;
    double drawn = fraction * total;
    int chosen = 0;
    for (size_t i = 0; i < count; ++i) {
        if (weights[i] == 0) continue;
        // Set before the test, so if rounding leaves `drawn` past the last weight, the last line
        // with a weight stands.
        chosen = static_cast<int>(i);
        if (drawn < weights[i]) break;
        drawn -= weights[i];
    }
    return chosen;
}

bool limitedByTime(const SearchLimits& limits) {
    return (limits.clock && limits.timeLeft > 0) || limits.moveTime != SearchLimits::NONE;
}

int64_t strengthThinkTime(const SearchLimits& limits, const StrengthLevel& level) {
    // Negative means no time limit was found; the share is then 0 and the minimum think time
    // applies.
    int64_t budget = -1;
    int64_t most = std::numeric_limits<int64_t>::max();
    if (limits.clock && limits.timeLeft > 0) {
        budget = timeBudget(limits);
        most = timeCeiling(limits.timeLeft, limits.charge, limits.reserve);
    }
    if (limits.moveTime != SearchLimits::NONE) {
        budget = budget < 0 ? limits.moveTime : std::min(budget, limits.moveTime);
        most = std::min(most, limits.moveTime);
    }
    const int64_t share = budget < 0 ? 0 : budget * level.timeShare / 100;
    // The cap comes after the minimum, so a short clock or move time wins over MIN_THINK_MS.
    return std::max<int64_t>(0, std::min(std::max(share, MIN_THINK_MS), most));
}

// The top 53 bits fit a double exactly, so the result never rounds up to 1.
double StrengthRandom::nextFraction() { return static_cast<double>(generator()() >> 11) * 0x1.0p-53; }

void StrengthRandom::seed(uint64_t seed) { generator().seed(seed); }
