/*
 * Chooses by the first argument: none hands control back to the caller, "bench" runs the bench,
 * and otherwise the whole line must consist of known options before one answer is printed.
 * Refusals go to standard error with the usage and give 2.
 */
#include "protocol/command_line.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "protocol/bench.h"

namespace {

constexpr const char* VERSION = "0.6.2";

constexpr const char* USAGE =
    "usage: tolvarin [--help | --version | bench [DEPTH]]\n"
    "Tolvarin is a chess engine for front ends that speak the xboard protocol,\n"
    "version 2, such as xboard, or UCI (a UCI front end sends \"uci\" first):\n"
    "the front end starts it and talks to it over standard input and output.\n"
    "It needs no options.\n"
    "  --help         print this help and exit\n"
    "  --version      print the version and exit\n"
    "  bench [DEPTH]  search the bench positions to DEPTH (1 to 30, default 6), as\n"
    "                 tolvarin-bench does, and end with the line \"NODES nodes NPS nps\"\n"
    "The manual page tells more: man 6 tolvarin\n";

bool isOption(const char* arg, const char* option) { return std::strcmp(arg, option) == 0; }

// tolvarin bench [DEPTH]: the last line, "10904893 nodes 15062006 nps" at
// depth 6, is what match frameworks read the node count and speed from.
int bench(int argc, const char* const* argv) {
    // argv[0] and the word "bench" count too, so argc is 3 with a depth and 2 without.
    if (argc > 3) {
        std::fprintf(stderr, "tolvarin: bench takes at most a depth\n%s", USAGE);
        return 2;
    }
    int depth = BENCH_DEFAULT_DEPTH;
    if (argc == 3) {
        const auto value = readBenchDepth(argv[2]);
        if (!value) {
            std::fprintf(stderr, "tolvarin: bench DEPTH must be a whole number from 1 to %d, not \"%s\"\n%s",
                         BENCH_MAX_DEPTH, argv[2], USAGE);
            return 2;
        }
        depth = *value;
    }
    const BenchTotals totals = runBench(depth);
    // PRId64 fits the 64-bit counts on platforms where that type is long and where it is long
    // long.
    std::printf("\n%" PRId64 " nodes %" PRId64 " nps\n", totals.nodes, totals.nodesPerSecond());
    return 0;
}

}  // namespace

int answerCommandLine(int argc, const char* const* argv) {
    // Also covers an argc of 0; argv[1] may be read only past this line.
    if (argc <= 1) return -1;
    if (isOption(argv[1], "bench")) return bench(argc, argv);
    // Checking all arguments first means "--version foo" prints no version, and "--help bench" is
    // refused.
    for (int i = 1; i < argc; ++i) {
        if (!isOption(argv[i], "--help") && !isOption(argv[i], "--version")) {
            std::fprintf(stderr, "tolvarin: unknown option \"%s\"\n%s", argv[i], USAGE);
            return 2;
        }
    }
    // Only the first option is answered: "--version --help" prints just the version.
    if (isOption(argv[1], "--version")) {
        std::printf("Tolvarin %s\n", VERSION);
    } else {
        std::printf("%s", USAGE);
    }
    return 0;
}
