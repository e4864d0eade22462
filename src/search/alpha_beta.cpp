#include "search/node_budget.h"
#include "search/searcher.h"
#include "search/search_limits.h"

// Fail-hard negamax. The order of the steps decides the node counts: the clock
// and stop tests come before the check extension, the extension before the
// hand-over to quiesce, the repetition test (skipped at the root) before the
// ply limits, and the fifty-move test after the move loop, so that mate and
// stalemate take precedence and the moves are still searched.
//
// FILTERED is the root of a search that leaves out the moves of rootFilter;
// every other node, and the root of a search of every move, is the other
// instance, which never looks at the filter.
template <bool FILTERED>
int Searcher::search(int depth, int alpha, int beta) {
    // Bits 10 and 12 both clear: the clock is read for 2048 of every 8192 counts.
    if (timeCheckEnabled && (nodes & 0x1400) == 0) lookAtClock();
    // Not a score: the callers take it like any other value while they unwind.
    if (stopSearch) return STOPPED_SCORE;
    if (NodeBudget::spend()) {
        stopSearch = true;
        return STOPPED_SCORE;
    }

    Position& p = *position;
    const bool kingInCheck = p.inCheck(p.sideToMove);
    if (kingInCheck) ++depth;
    if (depth == 0) return quiesce(alpha, beta);
    return searchMoves<FILTERED>(depth, alpha, beta, kingInCheck);
}

// The node proper, apart from the entry steps above so that the many calls
// that hand over to quiesce do not pay for this part's registers and frame.
template <bool FILTERED>
int Searcher::searchMoves(int depth, int alpha, int beta, bool kingInCheck) {
    Position& p = *position;
    ++nodes;
    const int ply = p.searchPly;
    pvLength[ply] = ply;
    if (ply > 0 && repetitions() > 0) return 0;
    if (ply >= SEARCH_PLY_LIMIT || p.gamePly >= SEARCH_HISTORY_LIMIT) return p.evaluate();

    p.generateMoves();
    if (followPV) markPVMove();

    bool legalFound = false;
    const KingGuard guard = p.kingGuard();
    // Made, searched and taken back if makeMove accepts it; true for a cut.
    auto tryMove = [&](const Move& m) __attribute__((always_inline)) {
        if constexpr (FILTERED) {
            if (rootFilter.excludes(m)) return false;
        }
        if (!p.makeMove(m, guard.unsafe, guard.targets)) return false;
        const int value = -search(depth - 1, -beta, -alpha);
        p.takeBack();
        legalFound = true;
        if (value <= alpha) return false;
        // Credited before the beta test, so the refutation counts too.
        creditHistory(m, depth);
        if (value >= beta) return true;
        alpha = value;
        updatePV(m);
        return false;
    };
    // Left as it is: only the moves written are read.
    MatterList matter;
    const int mattering = kingInCheck ? movesThatMatterInCheck(guard, matter) : -1;
    if (mattering >= 0) {
        for (int k = 0; k < mattering; ++k) {
            if (tryMove(matter.moves[k])) return beta;
        }
    } else {
        // The children generate above this ply's list, so its bounds stay put.
        const int end = p.firstMove[ply + 1];
        Move* const moves = p.moveStack.data();
        PickRun run;
        for (int i = p.firstMove[ply]; i < end; ++i) {
            pickNext(i, end, run);
            if (tryMove(moves[i])) return beta;
        }
    }
    if (!legalFound) return kingInCheck ? ply - MATE_SCORE : 0;
    if (p.fiftyCount >= 100) return 0;
    return alpha;
}

template int Searcher::search<false>(int depth, int alpha, int beta);
template int Searcher::search<true>(int depth, int alpha, int beta);

// In check most moves are refused without a trace (refusesWithoutTrace).
// The rest are picked in the order of their scores: no pick of the others
// changes anything, and a move is picked only once every higher-scored one
// has been. Moves of one score are picked in the order of their places at
// the time, and a move's place changes only when it is first of the list
// left while a better move further on is picked (the two change places).
// With n moves above a score, the first n places are first in turn before
// any move of that score is picked, so a move of that score placed later is
// still where it was generated. When every move that shares its score with
// another of these is placed so, the node tries them by score and, for one
// score, by place, without picking through the list: they are copied to
// `list` in that order and their count returned. Otherwise -1 sends the node
// to the usual picks.
int Searcher::movesThatMatterInCheck(const KingGuard& guard, MatterList& list) const {
    const Position& p = *position;
    const Move* moves = p.moveStack.data();
    const int begin = p.firstMove[p.searchPly];
    const int end = p.firstMove[p.searchPly + 1];
    int count = 0;
    bool shared = false;
    for (int i = begin; i < end; ++i) {
        const Move& m = moves[i];
        if (p.refusesWithoutTrace(m, guard)) continue;
        // The picks take a score below 0 as -1 (none arises in a search).
        if (count == MatterList::CAPACITY || m.score < 0) return -1;
        // Insertion by score, the highest first, after those of its score.
        int k = count++;
        for (; k > 0 && list.moves[k - 1].score < m.score; --k) {
            list.moves[k] = list.moves[k - 1];
            list.places[k] = list.places[k - 1];
        }
        shared |= k > 0 && list.moves[k - 1].score == m.score;
        list.moves[k] = m;
        list.places[k] = i - begin;
    }
    if (!shared) return count;
    for (int first = 0, k = 1; k <= count; ++k) {
        if (k < count && list.moves[k].score == list.moves[first].score) continue;
        if (k - first > 1) {
            // A run of one score, the lowest place first.
            const int score = list.moves[first].score;
            int above = 0;
            for (int i = begin; i < end; ++i) above += moves[i].score > score;
            if (list.places[first] < above) return -1;
        }
        first = k;
    }
    return count;
}
