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

    // Only the side of the window matters when the score falls outside it.
    const int standPat = p.evaluateWithin(alpha, beta);
    if (standPat >= beta) return beta;
    return quiesceMoves(standPat > alpha ? standPat : alpha, beta);
}

// The captures of a node that did not stand pat, apart from the steps above
// so that the many nodes that do stand pat do not pay for this part's frame.
int Searcher::quiesceMoves(int alpha, int beta) {
    Position& p = *position;
    const int ply = p.searchPly;
    p.generateCaptures();
    if (followPV) markPVMove();

    // The children generate above this ply's list, so its bounds stay put.
    const int end = p.firstMove[ply + 1];
    Move* const moves = p.moveStack.data();
    const Bitboard unsafe = p.unsafeSquares();
    for (int i = p.firstMove[ply]; i < end; ++i) {
        pickMove(i, end);
        if (!p.makeMove(moves[i], unsafe)) continue;
        const int value = -quiesce(-beta, -alpha);
        p.takeBack();
        if (value > alpha) {
            if (value >= beta) return beta;
            alpha = value;
            updatePV(moves[i]);
        }
    }
    return alpha;
}
