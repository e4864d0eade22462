#pragma once

#include <cstdint>
#include <vector>

#include "position/move.h"
#include "search/search_limits.h"

// Limited strength: how the engine plays as a weaker player when the front end
// asks for a strength on the rating scale (UCI_LimitStrength, UCI_Elo).
//
// A weaker player misses tactics beyond a few moves and often prefers a
// plausible move to the best one, but does not drop pieces for nothing or
// overlook a mate in one. So a level has:
// - a node budget for the move, which makes the search shallow (tactical
//   weakness): the iterations that fit in it decide, the first always does;
// - a spread in centipawns: the move is drawn among the root lines with
//   weights that fall by a factor e for every `spread` below the best line,
//   so close alternatives are common and clearly worse ones rare (positional
//   weakness);
// - a largest loss: no line scoring more than this below the best is ever
//   chosen. From BEGINNER_ELO up it is less than a piece less a pawn, so no
//   piece is left to be taken for nothing, nor for a pawn (the search,
//   quiescence included, sees the capture); at the lowest it still keeps a
//   free queen from being passed over;
// - the number of lines drawn among, the best first;
// - the share of the normal time budget it spends, as a person of that
//   strength thinks longer the better they play.
// A mate the search finds is always played.

struct StrengthLevel {
    int elo;
    int64_t nodes;  // node budget of the move
    int spread;     // cp: the weights fall by e per spread below the best line
    int maxLoss;    // cp: no line more than this below the best is chosen
    int lines;      // at most this many lines, the best first, are drawn among
    int timeShare;  // percent of the normal time budget spent on the move
};

// The range of UCI_Elo. The top is the engine's full strength on the scale
// of the front ends' rating lists, measured against a reference engine at
// 10 + 0.1 s; the bottom a beginner's.
constexpr int STRENGTH_ELO_MIN = 600;
constexpr int STRENGTH_ELO_MAX = 1850;
// The levels below this one are a beginner's: they may leave a piece en prise.
constexpr int BEGINNER_ELO = 800;

// The calibrated levels, lowest first; strengthLevel interpolates between them.
const std::vector<StrengthLevel>& strengthTable();
// The level of a UCI_Elo, clamped into range: between two rows of the table
// the node budget is interpolated geometrically, everything else linearly.
StrengthLevel strengthLevel(int elo);

// A root move with its score, from the side to move: exact when the search
// found it within the level's largest loss of the best. A move is natural
// unless it walks the king (not castling, not out of check) while both
// queens are on the board, moves a rook off a corner whose castling right
// the side still holds, or takes the side's last move straight back, none of
// them capturing: players seldom play those unless they must, and an engine
// that picks them among close scores (its evaluation at a shallow depth
// often rates them as well as any) looks random, not weak.
struct ScoredLine {
    Move move;
    int score;
    bool natural = true;
};

// What an unnatural move counts as lost, beyond its score, when the lines
// within the level's largest loss are weighed: more than that largest loss
// from BEGINNER_ELO up, so that there an unnatural move is played only when
// no natural one is within the largest loss of the best.
constexpr int UNNATURAL_PENALTY = 200;

// The index of the line to play among `lines`, sorted best first (at least
// one): a mate score is played as it is, otherwise a weighted draw by
// `fraction` (uniform in [0, 1)) among the lines the level allows, the best
// always among them.
int chooseLine(const std::vector<ScoredLine>& lines, const StrengthLevel& level, double fraction);

// Milliseconds a limited move spends at least: the level's share of the
// normal budget (the clock's, or the move time), at least MIN_THINK_MS, and
// never beyond what the clock allows (its ceiling) or a move time.
constexpr int64_t MIN_THINK_MS = 150;
int64_t strengthThinkTime(const SearchLimits& limits, const StrengthLevel& level);
// Whether the limits give a time (a clock that holds some, or a move time),
// so that the think time ends the search too; otherwise only the node budget
// and the depth do.
bool limitedByTime(const SearchLimits& limits);

// The draws of limited play: one generator for the process, seeded from the
// clock at its first draw unless a test seeds it.
namespace StrengthRandom {
double nextFraction();
void seed(uint64_t seed);
}  // namespace StrengthRandom
