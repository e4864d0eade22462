#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "book/random_source.h"
#include "position/position.h"
#include "protocol/main.h"
#include "search/clock.h"
#include "search/node_budget.h"

namespace {

int64_t clockMs = 0;
uint64_t drawState = 0;

int64_t tickingClock() { return ++clockMs; }

// A linear congruential sequence; the top 53 bits make the fraction.
double sequenceFraction() {
    drawState = drawState * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(drawState >> 11) * 0x1.0p-53;
}

ssize_t discard(void*, const char*, size_t size) { return static_cast<ssize_t>(size); }

void installOnce() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Clock::setSource(tickingClock);
    RandomSource::setSource(sequenceFraction);
    // The engine flushes after every line; a sink that drops the bytes keeps
    // that from costing a system call each.
    cookie_io_functions_t sink{nullptr, discard, nullptr, nullptr};
    if (std::FILE* out = fopencookie(nullptr, "w", sink)) stdout = out;
}

}  // namespace

void Fuzz::beginInput() {
    installOnce();
    clockMs = 1000000;
    drawState = 1;
    Main::bookEnabled = true;
    NodeBudget::remaining = NODE_BUDGET;
}

void Fuzz::requireConsistent(const Position& position, const char* when) {
    if (position.isGameStateConsistent() && position.searchPly == 0) return;
    std::fprintf(stderr, "inconsistent position %s: side %d, rights %d, ep %d, fifty %d, plies %d/%d\n", when,
                 position.sideToMove, position.castleRights, position.epSquare, position.fiftyCount,
                 position.searchPly, position.gamePly);
    std::abort();
}
