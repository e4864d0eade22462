#pragma once

class Position;
class Searcher;

// Runs the command loop on standard input and output until "quit", the end
// of input, or input that cannot be read; returns the process exit code.
int runCommandLoop(Position& position, Searcher& searcher);
