#pragma once

#include <cstdint>

class Position;

// What both fuzz targets share: an input must behave the same on every run,
// and a broken position must end the run as a crash.
namespace Fuzz {

// Nodes that all searches of one input may visit together.
constexpr int64_t NODE_BUDGET = 5000;

// Call at the start of every input: standard output discarded, a clock that
// ticks one millisecond per reading, the book's draws from a fixed sequence,
// the book on (as at program start) and a fresh node budget.
void beginInput();

// Aborts with a report on standard error when the position breaks a rule of
// the game state (Position::isGameStateConsistent) or, between commands, has
// a search ply other than 0.
void requireConsistent(const Position& position, const char* when);

}  // namespace Fuzz
