// tolvarin-perft "FEN" DEPTH [--divide]
// Counts the leaves of the legal move tree through the engine's own move
// generation and legality test. The last number printed is the leaf count.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "position/perft.h"
#include "position/position.h"
#include "search/searcher.h"

namespace {

constexpr const char* USAGE = "usage: tolvarin-perft \"FEN\" DEPTH [--divide]\n";

int usage() {
    std::fprintf(stderr, "%s", USAGE);
    return 2;
}

// A message and the usage on standard error; the exit status of a wrong call.
int refuse(const char* what, const char* argument) {
    // The argument is quoted so that an empty one or stray blanks can be seen.
    std::fprintf(stderr, "tolvarin-perft: %s \"%s\"\n", what, argument);
    return usage();
}

int help() {
    std::printf("%s"
                "Counts the leaves of the legal move tree below the position FEN, DEPTH plies\n"
                "deep, through the engine's own move generator. The last line printed is the\n"
                "count; --divide first prints the count below each root move.\n"
                "The manual page tells more: man 6 tolvarin-perft\n",
                USAGE);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return help();
    if (argc < 3 || argc > 4) return usage();
    // The option is recognised only as the third argument and only in full; anything else there is
    // refused below.
    bool divide = argc == 4 && std::strcmp(argv[3], "--divide") == 0;
    if (argc == 4 && !divide) return refuse("unknown option", argv[3]);
    char* end = nullptr;
    long depth = std::strtol(argv[2], &end, 10);
    // Depth 0 is accepted. An empty argument fails the first test, "3x" the second, and a number
    // too big for long is clamped by strtol and fails the last.
    if (end == argv[2] || *end != '\0' || depth < 0 || depth > 20) {
        return refuse("DEPTH must be a whole number from 0 to 20, not", argv[2]);
    }

    auto searcher = std::make_unique<Searcher>();
    auto position = std::make_unique<Position>(*searcher);
    position->reset();
    // A refused FEN ends the run with status 2 before anything is counted.
    if (!position->setFromFen(argv[1], true)) return refuse("the engine refuses the FEN", argv[1]);

    // With --divide the measured time also takes in printing the lines.
    auto start = std::chrono::steady_clock::now();
    int64_t nodes = 0;
    if (divide) {
        // The total is the sum of the parts: root moves with 8, 9 and 3 leaves give 20.
        for (const auto& [text, count] : perftDivide(*position, static_cast<int>(depth))) {
            // The cast fits %lld on platforms where int64_t is not long long.
            std::printf("%s %lld\n", text.c_str(), static_cast<long long>(count));
            nodes += count;
        }
    } else {
        nodes = perft(*position, static_cast<int>(depth));
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("Time (ms): %lld\n", static_cast<long long>(ms));
    std::printf("Nodes: %lld\n", static_cast<long long>(nodes));
    return 0;
}
