#include "search/searcher.h"

#include <utility>

// Every table starts empty (Move's default is "no move") or zero; only the
// timing flags need an explicit clear, which `reset` of the Position repeats.
Searcher::Searcher() { clearTimings(); }

void Searcher::clearTimings() {
    for (bool& timed : depthTimed) timed = false;
}

// One step of a selection sort: the first of the best-scored remaining moves
// goes to `start`. A candidate must beat -1 strictly, so with no score above -1
// the move at `start` stays.
void Searcher::pickMove(int start) {
    Move* stack = position->moveStack.data();
    const int end = position->firstMove[position->searchPly + 1];
    int bestScore = -1;
    int chosen = start;
    for (int i = start; i < end; ++i) {
        // Written without a branch: which candidate wins is hard to predict.
        const int score = stack[i].score;
        const bool better = score > bestScore;
        chosen = better ? i : chosen;
        bestScore = better ? score : bestScore;
    }
    std::swap(stack[start], stack[chosen]);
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

// Relies on every node setting pvLength[ply] = ply on entry, so a child that
// found no line of its own adds nothing after the move.
void Searcher::updatePV(const Move& move) {
    const int ply = position->searchPly;
    pv[ply][ply] = move;
    const int childLength = pvLength[ply + 1];
    for (int j = ply + 1; j < childLength; ++j) pv[ply][j] = pv[ply + 1][j];
    pvLength[ply] = childLength;
}

// Walks the reversible part of the game history backwards, keeping per square
// the balance of pieces that left (+1) and arrived (-1). Whenever no square is
// out of balance the piece placement equals the current one. Only squares are
// compared: side to move, rights and piece identities are ignored.
int Searcher::repetitions() const {
    const Position& p = *position;
    if (p.fiftyCount <= 3) return 0;
    int diff[64] = {};
    int changed = 0;
    int result = 0;
    int lowest = p.gamePly - 1 - p.fiftyCount;
    if (lowest < 0) lowest = 0;
    for (int i = p.gamePly - 1; i >= lowest; --i) {
        const Move& m = p.undoStack[i].move;
        changed += ++diff[m.from] == 0 ? -1 : 1;
        changed += --diff[m.to] == 0 ? -1 : 1;
        if (changed == 0) ++result;
    }
    return result;
}
