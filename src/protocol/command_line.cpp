/*
 * Settles from the argument list alone whether the program answers with a text and an exit code or
 * goes on to run as an engine.
 */
#include "protocol/command_line.h"

#include <cstdio>
#include <cstring>

namespace {

// onProtover in command_loop.cpp spells this number out in its own string, so the two change
// together.
constexpr const char* VERSION = "0.6.2";

constexpr const char* USAGE =
    "usage: tolvarin [--help | --version]\n"
    "Tolvarin is a chess engine for front ends that speak the xboard protocol,\n"
    "version 2, such as xboard, or UCI (a UCI front end sends \"uci\" first):\n"
    "the front end starts it and talks to it over standard input and output.\n"
    "It needs no options.\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "The manual page tells more: man 6 tolvarin\n";

bool isOption(const char* arg, const char* option) { return std::strcmp(arg, option) == 0; }

}  // namespace

int answerCommandLine(int argc, const char* const* argv) {
    if (argc <= 1) return -1;
    // Every argument is checked before one is answered: "--version --bad" prints no version, only
    // the error, and returns 2.
    for (int i = 1; i < argc; ++i) {
        if (!isOption(argv[i], "--help") && !isOption(argv[i], "--version")) {
            std::fprintf(stderr, "tolvarin: unknown option \"%s\"\n%s", argv[i], USAGE);
            return 2;
        }
    }
    // The first argument alone picks the answer, so "--help --version" prints the usage.
    if (isOption(argv[1], "--version")) {
        std::printf("Tolvarin %s\n", VERSION);
    } else {
        std::printf("%s", USAGE);
    }
    return 0;
}
