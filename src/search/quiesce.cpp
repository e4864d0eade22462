#include "search/node_budget.h"
#include "search/searcher.h"
#include "search/search_limits.h"

// Captures and queen promotions only, with a stand-pat bound. No check test
// (so no mate or stalemate scores), no clock, no history, no draw tests.
int Searcher::quiesce(int alpha, int beta) {
    if (NodeBudget::spend()) {
        stopSearch = true;
        return STOPPED_SCORE;
    }
    ++nodes;
    Position& p = *position;
    const int ply = p.searchPly;
    pvLength[ply] = ply;
    // At the limits the raw evaluation is returned, outside the window or not.
    if (ply >= SEARCH_PLY_LIMIT || p.gamePly >= SEARCH_HISTORY_LIMIT) return p.evaluate();

    const int standPat = p.evaluate();
    if (standPat >= beta) return beta;
    if (standPat > alpha) alpha = standPat;

    p.generateCaptures();
    if (followPV) markPVMove();

    for (int i = p.firstMove[ply]; i < p.firstMove[ply + 1]; ++i) {
        pickMove(i);
        if (!p.makeMove(p.moveStack[i])) continue;
        const int value = -quiesce(-beta, -alpha);
        p.takeBack();
        if (value > alpha) {
            if (value >= beta) return beta;
            alpha = value;
            updatePV(p.moveStack[i]);
        }
    }
    return alpha;
}
