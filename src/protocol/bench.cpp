/*
 * Runs fixed-depth searches over a built-in list of positions and adds up their nodes and time.
 * One searcher and one position object serve the whole run and are registered with Main before the
 * first search; each list entry is then reset, loaded, searched, printed and added to the totals.
 * The speed is worked out from the sums, not averaged over the positions.
 */
#include "protocol/bench.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "position/position.h"
#include "protocol/clock_commands.h"
#include "protocol/main.h"
#include "search/searcher.h"

namespace {

// Totals compare only between runs with the same list and depth. An entry that setFromFen refuses
// would be searched as the start position.
constexpr const char* BENCH_POSITIONS[] = {
    // Openings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    // Middlegames
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 1",
    // Tactics
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    // Endgames
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1",
    "8/5pk1/6p1/8/3R4/6P1/5PKP/1r6 w - - 0 1",
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
};

}  // namespace

// Multiplying before dividing keeps the precision: 1500 nodes in 2 ms give 750000. A total of 0 ms
// divides by 1.
int64_t BenchTotals::nodesPerSecond() const { return nodes * 1000 / (ms > 0 ? ms : 1); }

std::optional<int> readBenchDepth(std::string_view text) {
    const std::optional<int> depth = readDecimal(text);
    // The empty check must come first, as the value is read after it. An oversized number arrives
    // clamped to 32 bits and so fails the upper bound.
    if (!depth || *depth < 1 || *depth > BENCH_MAX_DEPTH) return std::nullopt;
    return depth;
}

BenchTotals runBench(int depth) {
    // One pair for all positions, as in the engine; heap-allocated for their tables.
    auto searcher = std::make_unique<Searcher>();
    // The position uses this searcher, even in reset(), so the searcher is created first and
    // destroyed last.
    auto position = std::make_unique<Position>(*searcher);
    Main::searcher = searcher.get();
    Main::position = position.get();

    BenchTotals totals;
    int index = 0;
    for (const char* fen : BENCH_POSITIONS) {
        // setFromFen leaves fiftyCount, searchPly and gamePly alone when it succeeds, so they are
        // zeroed here.
        position->reset();
        position->setFromFen(fen);
        position->generateMoves();
        Main::bookEnabled = false;

        const auto start = std::chrono::steady_clock::now();
        searcher->searchFixedDepth(false, depth, *position);
        const auto stop = std::chrono::steady_clock::now();
        // The cast drops fractions: a search of 2.9 ms adds 2 to the total.
        const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(stop - start).count();

        const Move best = searcher->bestMove();
        std::printf("Position %2d: best %-5s nodes %12" PRId64 "  time (ms) %8" PRId64 "\n", ++index,
                    best.isNone() ? "none" : best.toText().c_str(), searcher->nodes, ms);
        totals.nodes += searcher->nodes;
        totals.ms += ms;
    }

    std::printf("\nDepth           : %d\n", depth);
    std::printf("Total time (ms) : %" PRId64 "\n", totals.ms);
    std::printf("Nodes searched  : %" PRId64 "\n", totals.nodes);
    std::printf("Nodes/second    : %" PRId64 "\n", totals.nodesPerSecond());
    return totals;
}
