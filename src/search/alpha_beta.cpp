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
    // The children generate above this ply's list, so its bounds stay put.
    const int end = p.firstMove[ply + 1];
    Move* const moves = p.moveStack.data();
    PickRun run;
    // Out of check, only the moves of pinned pieces and the king need the
    // king test that makeMove does.
    const Bitboard unsafe = kingInCheck ? ~Bitboard{0} : p.pinnedPieces();
    for (int i = p.firstMove[ply]; i < end; ++i) {
        pickNext(i, end, run);
        if constexpr (FILTERED) {
            if (rootFilter.excludes(moves[i])) continue;
        }
        if (!p.makeMove(moves[i], unsafe)) continue;
        const int value = -search(depth - 1, -beta, -alpha);
        p.takeBack();
        legalFound = true;
        if (value > alpha) {
            // Credited before the beta test, so the refutation counts too.
            const Move& m = moves[i];
            creditHistory(m, depth);
            if (value >= beta) return beta;
            alpha = value;
            updatePV(m);
        }
    }
    if (!legalFound) return kingInCheck ? ply - MATE_SCORE : 0;
    if (p.fiftyCount >= 100) return 0;
    return alpha;
}

template int Searcher::search<false>(int depth, int alpha, int beta);
template int Searcher::search<true>(int depth, int alpha, int beta);
