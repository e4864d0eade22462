#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The bench: fixed-depth searches over a built-in set of positions, book and
// thinking output off, as the engine would run them after "setboard" and
// "sd DEPTH". The total node count is a signature of the search: any change
// to move generation, ordering, evaluation or search shows up in it. Run by
// tolvarin-bench and by "tolvarin bench".
constexpr int BENCH_DEFAULT_DEPTH = 6;
constexpr int BENCH_MAX_DEPTH = 30;

struct BenchTotals {
    int64_t nodes = 0;
    int64_t ms = 0;                 // the searches' own time, in whole milliseconds
    int64_t nodesPerSecond() const;  // over at least 1 ms
};

// A DEPTH argument: a whole number from 1 to BENCH_MAX_DEPTH, or nothing.
std::optional<int> readBenchDepth(std::string_view text);

// Searches every position to `depth`, printing a line for each and then the
// totals ("Depth", "Total time (ms)", "Nodes searched", "Nodes/second").
BenchTotals runBench(int depth);
