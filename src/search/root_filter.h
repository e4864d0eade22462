#pragma once

#include <array>

#include "position/move.h"

// The root moves a search leaves out: those the front end excluded (UCI
// "searchmoves" names the others, xboard "exclude" these), and while an
// iteration searches several lines, the first moves of the lines already
// found. A move is known by its squares and promotion piece. The root of a
// search consults it only when it holds a move (Searcher::searchIteration),
// so the search of every move costs nothing more.
class RootFilter {
public:
    // More than any position has legal moves.
    static constexpr int CAPACITY = 256;

    bool empty() const { return count == 0; }
    int size() const { return count; }
    bool excludes(const Move& move) const {
        for (int i = 0; i < count; ++i) {
            if (same(moves[i], move)) return true;
        }
        return false;
    }
    // A move already left out, or one past the capacity, changes nothing.
    void exclude(const Move& move) {
        if (!excludes(move) && count < CAPACITY) moves[count++] = move;
    }
    void include(const Move& move) {
        for (int i = 0; i < count; ++i) {
            if (same(moves[i], move)) {
                moves[i] = moves[--count];
                return;
            }
        }
    }
    void clear() { count = 0; }
    // Back to the first `size` moves left out: a search of several lines
    // adds its lines' moves after the front end's and drops them again.
    void truncate(int size) { count = size < count ? size : count; }

private:
    static bool same(const Move& a, const Move& b) {
        return a.from == b.from && a.to == b.to && a.promote == b.promote;
    }

    std::array<Move, CAPACITY> moves;
    int count = 0;
};
