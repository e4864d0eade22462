#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "eval/pawn_cache.h"
#include "position/move.h"
#include "position/position.h"
#include "search/iterative_deepening.h"
#include "search/root_filter.h"
#include "search/score_scan.h"
#include "search/search_limits.h"

// History entries never exceed this, so that a move score (an entry plus the
// principal-variation bonus of markPVMove) always fits in an int.
constexpr int HISTORY_LIMIT = 1 << 30;
// The largest move score is a full history entry with that bonus, and the
// pick's scans take it as it is.
static_assert(HISTORY_LIMIT + 1000000 <= LARGEST_SCANNED_SCORE);

// The most lines an iteration searches (MultiPV).
constexpr int MAX_LINES = 64;

// The state of the search: principal-variation table, history table, node
// count, clock values, per-depth timing statistics and the search flags.
// One Searcher exists for the run; the Position shares its history table,
// and the evaluation keeps its pawn cache here.
class Searcher {
public:
    Searcher();
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    // Fields, in record order.
    Move pv[MAX_PLY][MAX_PLY];
    int64_t nodes = 0;
    int64_t startTime = 0;
    int64_t stopTime = 0;
    int pvLength[MAX_PLY] = {};
    int history[64][64] = {};
    int iterationTimes[MAX_PLY][3] = {};
    int iterationTimeSlot[MAX_PLY] = {};
    int predictedTime[MAX_PLY] = {};
    bool depthTimed[MAX_PLY] = {};
    Position* position = nullptr;
    int iterationDepth = 0;
    bool followPV = false;
    bool timeCheckEnabled = false;
    bool stopSearch = false;
    // The timed driver's hard limit: past it the search stops whatever its
    // budget and expectations say. None until the timed driver sets one.
    int64_t ceilingTime = std::numeric_limits<int64_t>::max();
    // The node limit of the timed driver, looked at with the clock.
    int64_t nodeLimit = std::numeric_limits<int64_t>::max();
    // How the drivers report each completed iteration when asked to.
    ThinkingPrinter thinkingPrinter = printXboardThinking;
    PawnCache pawnCache;  // evaluate's pawn-structure terms by pawn placement

    // A look at the input while the engine thinks, for the protocol modes
    // that read their input during a search; elsewhere none is installed and
    // the search runs as if this did not exist. Called where the search looks
    // at the clock, with the clock's reading, several times a millisecond:
    // true stops the search as a timeout does. With a check installed, both
    // drivers look at the clock from their first iteration on, the
    // fixed-depth driver for the check alone.
    //
    // The protocol side (src/protocol/input_watch.h) installs one for the
    // length of a search and decides, line by line, whether to answer at once
    // and go on ("ping", "isready"), to stop the search ("stop", "quit", a
    // move) or to keep the line for its loop to carry out after the search.
    struct InputCheck {
        bool (*stops)(void* context, int64_t now) = nullptr;
        void* context = nullptr;
    };
    InputCheck inputCheck;
    // The timed driver's limits apply: its second iteration and later.
    bool clockStops = false;
    // The stop came from the timed driver's clock (its budget or ceiling),
    // not from the input, a node limit or the fuzz targets' budget: only then
    // does the cut iteration's duration say how long that depth takes.
    bool timeRanOut = false;
    // The move of the last completed iteration of the running or last
    // driver call; none until its first iteration completes.
    Move completedMove;
    // The second move of that iteration's line, the reply the engine
    // expects; none when the line has no second move.
    Move completedReply;
    // When the limited driver's think time ends.
    int64_t thinkEnd = 0;
    // The root score of the last iteration searched (its first line's).
    int iterationScore = 0;
    // The last driver call took its move from the opening book, unsearched.
    bool bookMove = false;

    // What the front end asks of the root. The drivers search only the root
    // moves that rootFilter leaves (and take no book move while it leaves
    // any out), and each iteration finds `multiPV` lines: line K is the best
    // line of the root moves that lines 1 to K-1 do not start with, searched
    // with the full window, so its score is exact. The protocols set both
    // before a search; neither is reset by the drivers.
    RootFilter rootFilter;
    int multiPV = 1;

    // One line of an iteration that searches several lines or leaves moves
    // out: its score, and what its search left that steers the next one
    // (multi_pv.cpp): the principal-variation row, the history table and
    // the order of the piece lists.
    struct RootLine {
        Move pv[MAX_PLY];
        int length = 0;
        int score = 0;
        int history[64][64];
        PieceLists pieceLists;
    };
    // MAX_LINES of them, allocated with the searcher.
    std::unique_ptr<RootLine[]> rootLines;
    // The lines of each iteration of the running or last driver call, and
    // whether they go through rootLines at all: a search of one line of
    // every move does not.
    int lineCount = 1;
    bool searchesLines = false;

    void clearTimings();
    // The move the last driver call chose; isNone() when there was none.
    Move bestMove() const { return pv[0][0]; }
    // The reply the engine expects to bestMove, the move to ponder on; none
    // after a book move or when the line has no second move.
    Move ponderMove() const {
        const Move best = bestMove();
        const bool same = best.from == completedMove.from && best.to == completedMove.to;
        return same ? completedReply : Move{};
    }

    // Move picking and bookkeeping shared by both searches (searcher.cpp;
    // the two picks inline below, as the searches call them for every move).
    void pickMove(int start, int end);
    // pickMove for a loop that picks start, start + 1, ... in turn: `run`
    // remembers the last pick's score and where it was found, so the next
    // move with the same score is found without a new maximum pass.
    struct PickRun {
        int best = -1;
        int next = 0;
    };
    void pickNext(int start, int end, PickRun& run);
    void markPVMove();
    // Adds `depth` to the move's history entry, which stops at HISTORY_LIMIT.
    void creditHistory(const Move& move, int depth);
    void updatePV(const Move& move);
    int repetitions() const;

    // Alpha-beta (alpha_beta.cpp) and quiescence (quiesce.cpp). searchMoves
    // stays out of line, where link-time optimisation would inline it back
    // into search; quiesceMoves does better inline, as quiesce's frame is the
    // bounded evaluation's anyway.
    // search<true> is the root of a search that leaves out the moves of
    // rootFilter; the nodes below it, and every node of other searches, are
    // search<false>.
    template <bool FILTERED = false>
    int search(int depth, int alpha, int beta);
    template <bool FILTERED>
    [[gnu::noinline]] int searchMoves(int depth, int alpha, int beta, bool kingInCheck);
    // Room for the moves of a list in check that movesThatMatterInCheck
    // hands over (with more the node picks as usual), left unset.
    struct MatterList {
        static constexpr int CAPACITY = 32;
        union {
            Move moves[CAPACITY];
        };
        int places[CAPACITY];  // in the list, from its first move
        MatterList() {}
    };
    int movesThatMatterInCheck(const KingGuard& guard, MatterList& list) const;
    int quiesce(int alpha, int beta);
    int quiesceMoves(int alpha, int beta);

    // Iterative-deepening drivers (drivers.cpp). Both consult the book first;
    // the result is bestMove(). searchWith runs the one the limits call for:
    // the fixed-depth driver for a depth, the timed one for everything else.
    void searchWith(bool post, const SearchLimits& limits, Position& position);
    void searchTimed(bool post, const SearchLimits& limits, Position& position);
    // searchTimed on the xboard clock's numbers (clockLimits); `moveCharge`:
    // the front end's charge per move in ms, as timeBudget takes it.
    void searchTimed(bool post, int movesMade, int increment, int movesPerControl, int timeLeft,
                     Position& position, int moveCharge = 0);
    // firstDepth is 1 but in tests that start near the largest depth. With
    // untilMate, it also ends after an iteration from depth 2 on that scores
    // a mate, as the timed driver does.
    void searchFixedDepth(bool post, int maxDepth, Position& position, int firstDepth = 1, bool untilMate = false);
    void recordIterationTime(int elapsed, int depth);
    // The running search (a ponder search) becomes the search of the
    // engine's move: its deadlines (or think time) from now, on `limits`.
    void ponderHit(const SearchLimits& limits);
    // completedMove and completedReply from the root row, after an iteration.
    void noteCompleted();
    // The driver of limited strength (limited_search.cpp), which searchWith
    // runs when the limits ask for a strength: the level's search, a
    // weighted choice among the root lines it finds, and a think time.
    void searchLimited(bool post, const SearchLimits& limits, Position& position);
    // One iteration, as both drivers run it: searchIteration searches the
    // root to `depth` and says whether it completed (false: stopSearch cut
    // it); after one that completed, reportIteration makes its move the one
    // that stands and prints its thinking when `post`, and
    // iterationFoundMate says whether it ends the deepening on a mate.
    bool searchIteration(int depth);
    void reportIteration(bool post);
    bool iterationFoundMate() const;
    // The lines of a driver call (multi_pv.cpp): how many each iteration
    // searches, as far as the root has legal moves the filter leaves (one,
    // with its mate or stalemate score, when it has none). False when the
    // filter leaves out every legal move: nothing is to be searched.
    bool prepareLines(Position& position);
    bool searchLines(int depth);

    // The search's look at the clock: sets stopSearch when the timed
    // driver's time is up or the input check says stop.
    void lookAtClock();
    bool inputStops(int64_t now) { return inputCheck.stops != nullptr && inputCheck.stops(inputCheck.context, now); }
};

// One step of a selection sort over the list ending before `end`: the first
// of the best-scored remaining moves goes to `start`. A candidate must beat
// -1 strictly, so with no score above -1 the move at `start` stays. One
// pass: quiesce's lists are short, so a second pass to find the move with
// the best score costs more than what the first one saves.
inline void Searcher::pickMove(int start, int end) {
    if (end - start < 2) return;  // a last move stays where it is
    Move* stack = position->moveStack.data();
    if (end - start == 2) {  // common in quiesce: one comparison decides
        if (stack[start + 1].score > std::max(stack[start].score, -1)) std::swap(stack[start], stack[start + 1]);
        return;
    }
    Move* chosen = stack + start;
    int bestScore = std::max(chosen->score, -1);
    // Selects rather than branches: which move is best is a guess a branch
    // often gets wrong.
    for (Move* m = chosen + 1; m != stack + end; ++m) {
        const bool better = m->score > bestScore;
        bestScore = better ? m->score : bestScore;
        chosen = better ? m : chosen;
    }
    std::swap(stack[start], *chosen);
}

// The moves between the last pick's start and where its move was found
// scored below that move, and so does the one swapped into its place: the
// first move of equal score after that place, if any, is the next pick.
// Otherwise every remaining score is lower and a full pick follows. A full
// pick finds the next one's score too, which the run after it then finds
// (unless every remaining score is below 0).
inline void Searcher::pickNext(int start, int end, PickRun& run) {
    if (end - start < 2) return;  // a last move stays where it is
    Move* stack = position->moveStack.data();
    // The slot after the list is the children's, free between picks: a copy
    // of the score there ends a search without a bounds test.
    if (run.best != -1) {
        stack[end].score = run.best;
        // A run of one score is most often met in one block of moves.
        const int found =
            stack[run.next].score == run.best ? run.next : firstWithScore(stack, run.next, run.best);
        if (found != end) {
            std::swap(stack[start], stack[found]);
            run.next = found + 1;
            return;
        }
    }
    // A best of 0 is found only at the copy when every score is below 0.
    int32_t second;
    const int32_t best = highestTwoScoresOrZero(stack, start, end, second);
    stack[end].score = best;
    const int chosen = firstWithScore(stack, start, best);
    if (chosen == end) {
        run.best = -1;
        return;
    }
    std::swap(stack[start], stack[chosen]);
    // With the best score taken once, the next pick's is `second`: a run of
    // the same score goes on after `chosen`, a lower one starts at the next
    // pick's start (every score is at most it, so the first one is the pick).
    run.best = second;
    run.next = second == best ? chosen + 1 : start + 1;
}

// Pieces of the drivers (drivers.cpp) that the driver of limited strength
// shares. beginSearch: the start of every driver; false when the book gave
// the move, which is then the result and nothing is searched. printThinking:
// the thinking line of the completed iteration.
bool beginSearch(Searcher& searcher, Position& position);
void printThinking(const Searcher& searcher, int score);
