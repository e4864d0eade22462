// Placeholder until the search lands.
#include "search/searcher.h"

Searcher::Searcher() { clearTimings(); }

void Searcher::clearTimings() {
    for (bool& timed : depthTimed) timed = false;
}

void Searcher::pickMove(int) {}
void Searcher::markPVMove() {}
void Searcher::updatePV(const Move&) {}
int Searcher::repetitions() const { return 0; }
int Searcher::search(int, int, int) { return 0; }
int Searcher::quiesce(int, int) { return 0; }
void Searcher::searchTimed(bool, int, int, int, int, Position&) {}
void Searcher::searchFixedDepth(bool, int, Position&) {}
void Searcher::recordIterationTime(int, int) {}
