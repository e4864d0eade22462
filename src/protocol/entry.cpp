/*
 * Runs the engine unless the command line already yields an exit code.
 */
#include "protocol/command_line.h"
#include "protocol/main.h"

int main(int argc, char** argv) {
    const int exitCode = answerCommandLine(argc, argv);
    return exitCode >= 0 ? exitCode : Main::run();
}
