#include "search/searcher.h"

#include "search/clock.h"

// Every table starts empty (Move's default is "no move") or zero; only the
// timing flags need an explicit clear, which `reset` of the Position repeats.
// The lines are set up by each driver call that uses them.
Searcher::Searcher() : rootLines(std::make_unique_for_overwrite<RootLine[]>(MAX_LINES)) { clearTimings(); }

void Searcher::clearTimings() {
    for (bool& timed : depthTimed) timed = false;
}

// The candidate is taken from the root row at this ply, whatever pvLength[0]
// says; only from and to are compared, so of several promotions the first one
// listed gets the bonus.
void Searcher::markPVMove() {
    followPV = false;
    const int ply = position->searchPly;
    const Move& candidate = pv[0][ply];
    if (candidate.isNone()) return;
    Move* stack = position->moveStack.data();
    const int end = position->firstMove[ply + 1];
    for (int i = position->firstMove[ply]; i < end; ++i) {
        if (stack[i].from == candidate.from && stack[i].to == candidate.to) {
            followPV = true;
            stack[i].score += 1000000;
            return;
        }
    }
}

// An addition that would pass the limit leaves the entry at the limit.
void Searcher::creditHistory(const Move& move, int depth) {
    int& entry = history[move.from][move.to];
    entry = depth >= HISTORY_LIMIT - entry ? HISTORY_LIMIT : entry + depth;
}

// Relies on every node setting pvLength[ply] = ply on entry, so a child that
// found no line of its own adds nothing after the move.
void Searcher::updatePV(const Move& move) {
    const int ply = position->searchPly;
    pv[ply][ply] = move;
    const int childLength = pvLength[ply + 1];
    for (int j = ply + 1; j < childLength; ++j) pv[ply][j] = pv[ply + 1][j];
    pvLength[ply] = childLength;
}

int Searcher::repetitions() const { return position->repetitionCount(); }

// Out of line: the calls it makes would otherwise cost every node of the
// search the saving of registers around them.
void Searcher::lookAtClock() {
    const int64_t now = Clock::nowMs();
    if (clockStops && (now - stopTime > predictedTime[iterationDepth] || now >= ceilingTime)) timeRanOut = true;
    if (timeRanOut || (clockStops && nodes >= nodeLimit) || inputStops(now)) stopSearch = true;
}
