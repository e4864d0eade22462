#pragma once

class Position;
class Searcher;

// Runs the UCI command loop on standard input and output until "quit", the
// end of input, or input that cannot be read; returns the process exit code.
// The xboard loop hands over to it on the line "uci", which it answers first.
int runUciLoop(Position& position, Searcher& searcher);
