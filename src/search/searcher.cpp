#include "search/searcher.h"

#include <algorithm>
#include <utility>

// Every table starts empty (Move's default is "no move") or zero; only the
// timing flags need an explicit clear, which `reset` of the Position repeats.
Searcher::Searcher() { clearTimings(); }

void Searcher::clearTimings() {
    for (bool& timed : depthTimed) timed = false;
}

// The moves between the last pick's start and where its move was found
// scored below that move, and so does the one swapped into its place: the
// first move of equal score after that place, if any, is the next pick.
// Otherwise every remaining score is lower and a full pick follows.
void Searcher::pickNext(int start, int end, PickRun& run) {
    if (end - start < 2) return;  // a last move stays where it is
    Move* stack = position->moveStack.data();
    if (run.best != -1) {
        // The slot after the list is the children's, free between picks: a
        // copy of the score there ends the scan without a bounds test.
        Move* const stop = stack + end;
        stop->score = run.best;
        Move* found = stack + run.next;
        while (found->score != run.best) ++found;
        if (found != stop) {
            std::swap(stack[start], *found);
            run.next = static_cast<int>(found - stack) + 1;
            return;
        }
    }
    int bestScore = -1;
    for (int i = start; i < end; ++i) bestScore = std::max(bestScore, stack[i].score);
    run.best = bestScore;
    if (bestScore == -1) return;
    Move* chosen = stack + start;
    while (chosen->score != bestScore) ++chosen;
    std::swap(stack[start], *chosen);
    run.next = static_cast<int>(chosen - stack) + 1;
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
