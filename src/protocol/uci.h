#pragma once

class LineReader;
class Position;
class Searcher;

// Runs the UCI command loop on the lines of `input` (standard input in the
// engine) and standard output until "quit", the end of input, or input that
// cannot be read; returns the process exit code.
// The xboard loop hands over to it on the line "uci", which it answers first.
int runUciLoop(Position& position, Searcher& searcher, LineReader& input);
