// tolvarin-bench [DEPTH]
// The engine's bench (src/protocol/bench.h) on its own: the searches, a line
// for each position and the totals, whose node count is a signature of the
// search. "tolvarin bench" runs the same.
#include <cstdio>
#include <cstring>

#include "protocol/bench.h"

namespace {

constexpr const char* USAGE = "usage: tolvarin-bench [DEPTH]\n";

// Returns the exit status 2 for a wrong call, so main can return it directly; help prints to
// standard output and returns 0.
int usage() {
    std::fprintf(stderr, "%s", USAGE);
    return 2;
}

int help() {
    std::printf("%s"
                "Runs fixed-depth searches (depth %d unless given, book off) over a built-in\n"
                "set of positions and prints the nodes and time of each, then the totals.\n"
                "The total node count is a signature of the search.\n"
                "The manual page tells more: man 6 tolvarin-bench\n",
                USAGE, BENCH_DEFAULT_DEPTH);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int depth = BENCH_DEFAULT_DEPTH;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return help();
    if (argc > 2) return usage();
    if (argc == 2) {
        const auto value = readBenchDepth(argv[1]);
        if (!value) {
            std::fprintf(stderr, "tolvarin-bench: DEPTH must be a whole number from 1 to %d, not \"%s\"\n",
                         BENCH_MAX_DEPTH, argv[1]);
            return usage();
        }
        depth = *value;
    }
    runBench(depth);
    return 0;
}
