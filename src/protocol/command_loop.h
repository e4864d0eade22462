#pragma once

class LineReader;
class Position;
class Searcher;

// Runs the command loop on the lines of `input` (standard input in the
// engine) and standard output until "quit", the end of input, or input that
// cannot be read; returns the process exit code.
int runCommandLoop(Position& position, Searcher& searcher, LineReader& input);
