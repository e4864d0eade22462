// Iterations of several lines, and of root moves left out. A search of one
// line of every move does none of this: its root is the plain search's.
//
// What one search leaves behind steers the next: the history table and the
// principal-variation row order the moves, and the order of the piece lists,
// which making and taking back moves changes, orders their generation. Each
// line keeps its own of all three from depth to depth, so line 1 is searched
// node for node as the search of one line, and a later line as a search of
// the moves it may choose from (exactly so while the lines before it start
// with the same moves at every depth).
#include <algorithm>
#include <cstring>

#include "search/searcher.h"

namespace {

void load(Searcher& s, Position& position, const Searcher::RootLine& line) {
    std::copy(std::begin(line.pv), std::end(line.pv), s.pv[0]);
    s.pvLength[0] = line.length;
    // In place: the Position reads this same table for its move scores.
    std::memcpy(s.history, line.history, sizeof s.history);
    position.pieceLists = line.pieceLists;
}

void save(const Searcher& s, const Position& position, Searcher::RootLine& line) {
    std::copy(std::begin(s.pv[0]), std::end(s.pv[0]), line.pv);
    line.length = s.pvLength[0];
    std::memcpy(line.history, s.history, sizeof s.history);
    line.pieceLists = position.pieceLists;
}

}  // namespace

bool Searcher::prepareLines(Position& target) {
    lineCount = 1;
    searchesLines = multiPV > 1 || !rootFilter.empty();
    if (!searchesLines) return true;
    int legal = 0, allowed = 0;
    for (int i = 0; i < target.rootMoveCount(); ++i) {
        const Move& move = target.moveStack[i];
        if (!target.isLegal(move)) continue;
        ++legal;
        if (!rootFilter.excludes(move)) ++allowed;
    }
    if (legal > 0 && allowed == 0) return false;
    lineCount = std::clamp(allowed, 1, multiPV);
    // Each line's first search starts as a new search does.
    for (int k = 0; k < lineCount; ++k) {
        RootLine& line = rootLines[k];
        std::fill(std::begin(line.pv), std::end(line.pv), Move{});
        line.length = 0;
        std::memset(line.history, 0, sizeof line.history);
        line.pieceLists = target.pieceLists;
    }
    return true;
}

// Line K leaves out, besides the front end's moves, the first moves of lines
// 1 to K-1 of this iteration; they are dropped from the filter again however
// the iteration ends. A completed iteration leaves line 1's state in place,
// as the search of one line would.
bool Searcher::searchLines(int depth) {
    Position& p = *position;
    const int frontEndMoves = rootFilter.size();
    for (int k = 0; k < lineCount; ++k) {
        RootLine& line = rootLines[k];
        load(*this, p, line);
        followPV = true;
        line.score = search<true>(depth, -MATE_SCORE, MATE_SCORE);
        if (stopSearch) {
            rootFilter.truncate(frontEndMoves);
            return false;
        }
        save(*this, p, line);
        rootFilter.exclude(pv[0][0]);
    }
    rootFilter.truncate(frontEndMoves);
    load(*this, p, rootLines[0]);
    iterationScore = rootLines[0].score;
    return true;
}
