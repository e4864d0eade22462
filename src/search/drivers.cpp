#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>

#include "book/opening_book.h"
#include "search/clock.h"
#include "search/iterative_deepening.h"
#include "search/search_limits.h"
#include "search/searcher.h"
#include "search/strength.h"

int64_t movesToGo(int movesMade, int movesPerControl) {
    if (movesPerControl <= 0) return SearchLimits::NONE;
    const int64_t left = int64_t{movesPerControl} - movesMade;
    return left >= 0 ? left : movesPerControl - movesMade % movesPerControl;
}

namespace {

int64_t uncharged(const SearchLimits& limits) {
    if (limits.movesToGo != SearchLimits::NONE) return limits.timeLeft / (limits.movesToGo + 1);
    return limits.increment + (int64_t{limits.timeLeft} - limits.increment) / 30;
}

}  // namespace

int64_t timeBudget(const SearchLimits& limits) {
    const int64_t budget = uncharged(limits);
    const int64_t drain = int64_t{limits.typicalCharge} - limits.increment;
    if (drain <= 0 || budget <= 0) return budget;
    int64_t moves = CHARGED_MOVES;
    if (limits.movesToGo != SearchLimits::NONE) moves = std::min(moves, limits.movesToGo + 1);
    const int64_t kept = drain * moves;
    const int64_t timeLeft = limits.timeLeft;
    if (timeLeft >= CHARGE_TAPER * kept) return budget;
    const int64_t floor = std::min({budget, drain, std::max<int64_t>(timeLeft, 0) / CHARGE_FLOOR_DIVISOR});
    if (timeLeft <= kept) return floor;
    return std::max(floor, budget * (timeLeft - kept) / ((CHARGE_TAPER - 1) * kept));
}

SearchLimits clockLimits(int movesMade, int increment, int movesPerControl, int timeLeft, int charge,
                         int typicalCharge) {
    SearchLimits limits;
    limits.clock = true;
    limits.timeLeft = timeLeft;
    limits.increment = increment;
    limits.movesToGo = movesToGo(movesMade, movesPerControl);
    limits.charge = charge;
    limits.typicalCharge = typicalCharge >= 0 ? typicalCharge : charge;
    return limits;
}

int64_t timeBudget(int movesMade, int increment, int movesPerControl, int timeLeft, int charge) {
    return timeBudget(clockLimits(movesMade, increment, movesPerControl, timeLeft, charge));
}

int64_t timeCeiling(int timeLeft, int charge, int reserve) {
    const int64_t left = timeLeft;
    return left - std::max<int64_t>({reserve, left / TIME_RESERVE_DIVISOR, charge});
}

void printThinkingLine(int depth, int score, int64_t centiseconds, int64_t nodes, const Move* line,
                       int length) {
    std::printf("%d %d %" PRId64 " %" PRId64, depth, score, centiseconds, nodes);
    for (int i = 0; i < length && !line[i].isNone(); ++i) std::printf(" %s", line[i].toText().c_str());
    std::printf("\n");
    std::fflush(stdout);
}

void printXboardThinking(const Thinking& t) {
    printThinkingLine(t.depth, t.score, t.elapsedMs / 10, t.nodes, t.line, t.length);
}

namespace {

// Timing figures are ints; clock differences and their multiples are clamped
// into range rather than wrapped.
int saturate(int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

void printThinking(const Searcher& searcher, int score) {
    const int64_t elapsed = Clock::nowMs() - searcher.startTime;
    searcher.thinkingPrinter({searcher.iterationDepth, score, elapsed, searcher.nodes, searcher.pv[0],
                              searcher.pvLength[0]});
}

namespace {

// Best first, each with its number when several were asked for; all with
// the time and nodes of the whole iteration.
void printLines(const Searcher& searcher) {
    const int64_t elapsed = Clock::nowMs() - searcher.startTime;
    for (int k = 0; k < searcher.lineCount; ++k) {
        const Searcher::RootLine& line = searcher.rootLines[k];
        searcher.thinkingPrinter({searcher.iterationDepth, line.score, elapsed, searcher.nodes, line.pv, line.length,
                                  searcher.multiPV > 1 ? k + 1 : 0});
    }
}

bool isMateScore(int score) { return score > MATE_BOUND || score < -MATE_BOUND; }

// Far enough from both ends of the clock that no difference with a reading
// overflows.
constexpr int64_t NO_DEADLINE = std::numeric_limits<int64_t>::max() / 4;

// The soft deadline (stopTime), the hard one (ceilingTime) and the node limit
// of a timed search, counted from `from`. A move time is a hard deadline
// only: iterations go on until it comes.
void setDeadlines(Searcher& searcher, const SearchLimits& limits, int64_t from) {
    searcher.stopTime = NO_DEADLINE;
    searcher.ceilingTime = NO_DEADLINE;
    // Pondering: no deadline until the hit (ponderHit).
    if (limits.ponder) return;
    if (limits.clock) {
        searcher.stopTime = from + timeBudget(limits);
        searcher.ceilingTime = from + timeCeiling(limits.timeLeft, limits.charge, limits.reserve);
    }
    if (limits.moveTime != SearchLimits::NONE)
        searcher.ceilingTime = std::min(searcher.ceilingTime, from + limits.moveTime);
    searcher.nodeLimit = limits.nodes == SearchLimits::NONE ? std::numeric_limits<int64_t>::max() : limits.nodes;
}

}  // namespace

// The start both drivers share. Returns false when the book supplied the move,
// which is then the result and nothing is searched.
// So it does, with no move, when the root filter leaves out every legal
// move. The book answers only a search of every root move.
bool beginSearch(Searcher& searcher, Position& position) {
    searcher.pv[0][0] = searcher.rootFilter.empty() ? OpeningBook::probe(position) : Move{};
    searcher.bookMove = !searcher.pv[0][0].isNone();
    if (searcher.bookMove) return false;
    if (!searcher.prepareLines(position)) {
        searcher.completedMove = Move{};
        return false;
    }
    searcher.position = &position;
    // An input check is looked at from the first iteration on; the timed
    // driver's limits only from its second.
    searcher.timeCheckEnabled = searcher.inputCheck.stops != nullptr;
    searcher.clockStops = false;
    searcher.timeRanOut = false;
    searcher.stopSearch = false;
    searcher.completedMove = Move{};
    searcher.completedReply = Move{};
    searcher.startTime = Clock::nowMs();
    position.searchPly = 0;
    searcher.nodes = 0;
    searcher.nodeLimit = std::numeric_limits<int64_t>::max();
    for (auto& row : searcher.pv) {
        for (Move& entry : row) entry = Move{};
    }
    // In place: the Position reads this same table for its move scores.
    for (auto& row : searcher.history) {
        for (int& counter : row) counter = 0;
    }
    return true;
}

// Iteration 1 is never cut. From iteration 2 on an iteration starts only when
// the time left exceeds its expected duration and the ceiling has not been
// reached, and one that the clock cuts is discarded: the move of the last
// completed iteration stands.
void Searcher::searchTimed(bool post, const SearchLimits& limits, Position& target) {
    if (!beginSearch(*this, target)) return;
    setDeadlines(*this, limits, startTime);
    const int lastDepth = limits.depth > 0 ? std::min(limits.depth, MAX_TIMED_DEPTH) : MAX_TIMED_DEPTH;

    iterationDepth = 1;
    int64_t t0 = Clock::nowMs();
    if (!searchIteration(1)) return;  // cut only by an input check or the node budget
    recordIterationTime(saturate(Clock::nowMs() - t0), 1);
    reportIteration(post);
    iterationDepth = 2;
    timeCheckEnabled = true;
    clockStops = true;

    while (iterationDepth <= lastDepth) {
        const int64_t now = Clock::nowMs();
        if (stopTime - now <= predictedTime[iterationDepth] || now >= ceilingTime) return;
        t0 = Clock::nowMs();
        if (!searchIteration(iterationDepth)) {
            pv[0][0] = completedMove;
            const int64_t elapsed = Clock::nowMs() - t0;
            // An iteration the clock cut counts with 1.2 times the time it
            // ran; one that a stop from outside cut says nothing of its depth.
            if (timeRanOut) recordIterationTime(saturate(elapsed + elapsed / 5), iterationDepth);
            return;
        }
        recordIterationTime(saturate(Clock::nowMs() - t0), iterationDepth);
        reportIteration(post);
        ++iterationDepth;
        if (iterationFoundMate()) return;
    }
}

void Searcher::noteCompleted() {
    completedMove = pv[0][0];
    completedReply = pvLength[0] > 1 ? pv[0][1] : Move{};
}

// The search goes on as it is; only its deadlines start now. The limited
// driver's think time starts now too.
void Searcher::ponderHit(const SearchLimits& limits) {
    SearchLimits hit = limits;
    hit.ponder = false;
    const int64_t now = Clock::nowMs();
    if (limits.strength > 0) {
        thinkEnd = now + strengthThinkTime(hit, strengthLevel(hit.strength));
        if (limitedByTime(hit)) ceilingTime = thinkEnd;
        return;
    }
    const int64_t nodes = nodeLimit;
    setDeadlines(*this, hit, now);
    nodeLimit = nodes;
    // The iteration running now began with no deadline, and its expected
    // length, the overrun a timed search allows it, may be far beyond the
    // budget: from the hit on no iteration runs past the budget.
    ceilingTime = std::min(ceilingTime, stopTime);
}

void Searcher::searchTimed(bool post, int movesMade, int increment, int movesPerControl, int timeLeft,
                           Position& target, int moveCharge) {
    searchTimed(post, clockLimits(movesMade, increment, movesPerControl, timeLeft, moveCharge), target);
}

// A depth alone is the fixed-depth driver's; with a clock, a move time or a
// node limit it only caps the timed driver's iterations, and each of those
// limits ends the search as it would without the depth.
void Searcher::searchWith(bool post, const SearchLimits& limits, Position& target) {
    const bool otherLimit =
        limits.clock || limits.nodes != SearchLimits::NONE || limits.moveTime != SearchLimits::NONE;
    if (limits.strength > 0) searchLimited(post, limits, target);
    else if (limits.depth > 0 && !otherLimit) searchFixedDepth(post, limits.depth, target);
    else searchTimed(post, limits, target);
}

// Every depth from firstDepth up to maxDepth, whatever the scores; the clock
// only feeds the time field of the thinking lines. Only an input check (or
// the fuzz targets' node budget) cuts an iteration: the move of the last
// completed one stands, or with none the cut first iteration's.
//
// maxDepth may be the largest int ("sd" takes any), where the loop must stop
// without stepping past it, and where the check extension (depth + 1, at most
// one above the root's depth anywhere in the tree) would overflow: that
// iteration searches one ply less. From depths that large the ply limit ends
// every line and every history credit saturates, so the search is the same.
void Searcher::searchFixedDepth(bool post, int maxDepth, Position& target, int firstDepth, bool untilMate) {
    if (!beginSearch(*this, target)) return;
    constexpr int LARGEST = std::numeric_limits<int>::max();
    for (iterationDepth = firstDepth; iterationDepth <= maxDepth; ++iterationDepth) {
        if (!searchIteration(std::min(iterationDepth, LARGEST - 1))) {
            if (!completedMove.isNone()) pv[0][0] = completedMove;
            return;
        }
        reportIteration(post);
        if (untilMate && iterationFoundMate() && iterationDepth >= 2) return;
        if (iterationDepth == LARGEST) return;
    }
}

// One iteration of either driver: the root searched to `depth` with the full
// window, once for each line (multi_pv.cpp) when several are asked for or
// root moves are left out. The drivers decide around it which depths run and
// when they stop.
bool Searcher::searchIteration(int depth) {
    if (searchesLines) return searchLines(depth);
    followPV = true;
    iterationScore = search(depth, -MATE_SCORE, MATE_SCORE);
    return !stopSearch;
}

// A completed iteration's move, line 1's, is the one that stands from now on.
void Searcher::reportIteration(bool post) {
    noteCompleted();
    if (!post) return;
    if (searchesLines) printLines(*this);
    else printThinking(*this, iterationScore);
}

// Every line has a mate score: deeper iterations would change none of them.
bool Searcher::iterationFoundMate() const {
    if (!searchesLines) return isMateScore(iterationScore);
    for (int k = 0; k < lineCount; ++k) {
        if (!isMateScore(rootLines[k].score)) return false;
    }
    return true;
}

// The expectation of a depth is the mean of its last three durations; a depth
// never measured is expected to take six times the one below, and a measured
// one shrinks by a third each time the depth below it is measured.
void Searcher::recordIterationTime(int elapsed, int d) {
    if (depthTimed[d]) {
        iterationTimes[d][iterationTimeSlot[d]] = elapsed;
        if (++iterationTimeSlot[d] == 3) iterationTimeSlot[d] = 0;
        const int64_t sum = int64_t{iterationTimes[d][0]} + iterationTimes[d][1] + iterationTimes[d][2];
        predictedTime[d] = static_cast<int>(sum / 3);
        predictedTime[d + 1] -= predictedTime[d + 1] / 3;
    } else {
        for (int& slot : iterationTimes[d]) slot = elapsed;
        predictedTime[d] = elapsed;
        iterationTimeSlot[d] = 1;
        depthTimed[d] = true;
    }
    if (!depthTimed[d + 1]) predictedTime[d + 1] = saturate(int64_t{6} * predictedTime[d]);
}
