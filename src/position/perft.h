#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Position;

// Leaf count of the legal move tree to `depth`, walked through the engine's
// own generator and legality test. The last ply is counted in bulk: its legal
// moves are counted from the pinned pieces and the checks, without making
// them.
int64_t perft(Position& position, int depth);

// The count below each legal root move, in generation order, with its text.
std::vector<std::pair<std::string, int64_t>> perftDivide(Position& position, int depth);
