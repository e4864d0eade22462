#include "protocol/main.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "position/position.h"
#include "protocol/command_loop.h"
#include "protocol/line_input.h"
#include "search/searcher.h"

bool Main::bookEnabled = true;
Searcher* Main::searcher = nullptr;
Position* Main::position = nullptr;

namespace {

// Each line its own message. The notice lines must not begin with a digit,
// "White", "Black", "Error" or "Illegal move", nor contain "Draw": the front
// end acts on such lines.
constexpr const char* BANNER[] = {
    "",
    "Tolvarin",
    "Version 0.6.2  Build 031009",
    "Copyright (c) 2026 the Tolvarin authors; released under the MIT License.",
    "You may use, change and pass on this program freely; it comes with no warranty.",
    "",
};

void printBanner() {
    for (const char* line : BANNER) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    }
}

}  // namespace

int Main::run() {
    // The front end sends SIGINT with every opponent move and before each
    // result; this engine has no use for it.
    std::signal(SIGINT, SIG_IGN);
    // The searcher first: the position shares its history table.
    searcher = new Searcher();
    position = new Position(*searcher);
    printBanner();
    LineReader input(STDIN_FILENO);
    const int exitCode = runCommandLoop(*position, *searcher, input);
    delete position;
    delete searcher;
    position = nullptr;
    searcher = nullptr;
    return exitCode;
}
