#pragma once

// The engine's own command-line options, answered before it starts: with no
// arguments the engine runs; "--version" and "--help" print to standard
// output and exit 0, and so does "bench [DEPTH]" after running the bench;
// anything else is refused with the usage on standard error and exit code 2.
// Returns that exit code, or -1 when there are no arguments and the engine
// should run.
int answerCommandLine(int argc, const char* const* argv);
