// The driver of limited strength. It deepens as the timed driver does, but
// scores the root moves one by one, so that it knows the best few lines and
// not the best alone: each move is searched with a window that starts the
// level's largest loss below the best score so far, so the moves within it
// get exact scores and the others only a bound, which excludes them. The
// first iteration always completes; a later one ends the deepening when the
// level's node budget, the think time or the clock's ceiling cuts it, and
// the lines of the last completed iteration stand. Then the move is drawn
// among them (strength.h) and the engine waits out the rest of its think
// time, looking at the input meanwhile as the search does.
#include <algorithm>
#include <limits>
#include <vector>

#include "search/clock.h"
#include "search/searcher.h"
#include "search/strength.h"

namespace {

constexpr int64_t FAR_AWAY = std::numeric_limits<int64_t>::max() / 4;

struct LimitedLine {
    Move move;
    int score = 0;
    std::vector<Move> line;  // the move and the search's continuation; empty for a bound
    bool natural = true;     // as ScoredLine says
};

// The castling right that a rook standing on this corner keeps, or 0.
int cornerRight(int square) {
    switch (square) {
        case 63: return CASTLE_WK;  // h1
        case 56: return CASTLE_WQ;  // a1
        case 7: return CASTLE_BK;   // h8
        case 0: return CASTLE_BQ;   // a8
        default: return 0;
    }
}

bool isNatural(const Position& position, const Move& move) {
    if ((move.bits & BIT_CAPTURE) != 0) return true;
    const auto& counts = position.pieceLists.counts;
    const int piece = position.piece[move.from];
    const bool kingWalk = piece == KING && (move.bits & BIT_CASTLE) == 0 && counts[WHITE][QUEEN] > 0 &&
                          counts[BLACK][QUEEN] > 0 && !position.inCheck(position.sideToMove);
    const bool rightGivenUp = piece == ROOK && (position.castleRights & cornerRight(move.from)) != 0;
    if (kingWalk || rightGivenUp) return false;
    if (position.gamePly < 2) return true;
    const Move& last = position.undoStack[position.gamePly - 2].move;
    return !(last.from == move.to && last.to == move.from);
}

void setRootRow(Searcher& searcher, const std::vector<Move>& line) {
    for (Move& entry : searcher.pv[0]) entry = Move{};
    std::copy(line.begin(), line.end(), searcher.pv[0]);
    searcher.pvLength[0] = static_cast<int>(line.size());
}

// The legal root moves that the front end's root filter leaves.
std::vector<LimitedLine> rootMoves(Position& position, const RootFilter& filter) {
    position.generateMoves();
    std::vector<LimitedLine> lines;
    for (int i = 0; i < position.rootMoveCount(); ++i) {
        const Move& move = position.moveStack[i];
        if (position.isLegal(move) && !filter.excludes(move)) lines.push_back({move, 0, {}, isNatural(position, move)});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LimitedLine& a, const LimitedLine& b) { return a.move.score > b.move.score; });
    return lines;
}

// One iteration over the root moves, the previous best first (its line is in
// the root row, for markPVMove). False when the search was cut.
bool scoreRootMoves(Searcher& searcher, std::vector<LimitedLine>& lines, int depth, int maxLoss) {
    Position& position = *searcher.position;
    // The root in check searches its moves one ply deeper, as search does.
    const int childDepth = depth - 1 + (position.inCheck(position.sideToMove) ? 1 : 0);
    int best = -MATE_SCORE;
    for (size_t i = 0; i < lines.size(); ++i) {
        LimitedLine& root = lines[i];
        const int alpha = i == 0 ? -MATE_SCORE : std::max(-MATE_SCORE, best - maxLoss - 1);
        searcher.followPV = i == 0 && depth > 1;
        position.makeMove(root.move);
        const int value = -searcher.search(childDepth, -MATE_SCORE, -alpha);
        position.takeBack();
        if (searcher.stopSearch) return false;
        root.score = value;
        root.line.clear();
        if (value > alpha) {
            root.line.push_back(root.move);
            for (int j = 1; j < searcher.pvLength[1]; ++j) root.line.push_back(searcher.pv[1][j]);
            best = std::max(best, value);
        }
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LimitedLine& a, const LimitedLine& b) { return a.score > b.score; });
    return true;
}

// The lines of the last completed iteration, best first, and its depth.
struct Deepened {
    std::vector<LimitedLine> lines;
    int depth;
};

Deepened deepen(Searcher& searcher, bool post, std::vector<LimitedLine> lines, int maxDepth,
                             int maxLoss) {
    std::vector<LimitedLine> completed;
    int completedDepth = 1;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        searcher.iterationDepth = depth;
        // The first iteration, a few milliseconds at most, is never cut.
        searcher.timeCheckEnabled = searcher.clockStops = depth > 1;
        if (depth > 1 && (searcher.nodes >= searcher.nodeLimit || Clock::nowMs() >= searcher.ceilingTime)) break;
        if (!completed.empty()) setRootRow(searcher, completed[0].line);
        if (!scoreRootMoves(searcher, lines, depth, maxLoss)) break;
        completed = lines;
        completedDepth = depth;
        const int score = completed[0].score;
        if (post) {
            setRootRow(searcher, completed[0].line);
            printThinking(searcher, score);
        }
        if (score > MATE_BOUND || score < -MATE_BOUND) break;
    }
    // Only the fuzz targets' node budget cuts the first iteration.
    if (completed.empty()) completed = {LimitedLine{lines[0].move, 0, {lines[0].move}, true}};
    return {completed, completedDepth};
}

// The chosen line becomes the result; a line other than the best is shown as
// the last thinking line, so the front end sees what is played. The search's
// own depth stays as it is: the protocols read it after a stop.
void playChosen(Searcher& searcher, bool post, const Deepened& deepened, const StrengthLevel& level) {
    const std::vector<LimitedLine>& lines = deepened.lines;
    std::vector<ScoredLine> scored;
    for (const LimitedLine& line : lines) scored.push_back({line.move, line.score, line.natural});
    const int chosen = chooseLine(scored, level, StrengthRandom::nextFraction());
    setRootRow(searcher, lines[chosen].line);
    searcher.noteCompleted();
    if (post && chosen != 0) {
        const int depth = searcher.iterationDepth;
        searcher.iterationDepth = deepened.depth;
        printThinking(searcher, lines[chosen].score);
        searcher.iterationDepth = depth;
    }
}

}  // namespace

void Searcher::searchLimited(bool post, const SearchLimits& limits, Position& target) {
    const int64_t begin = Clock::nowMs();
    const StrengthLevel level = strengthLevel(limits.strength);
    // A ponder search thinks until the hit, which sets the think time.
    thinkEnd = limits.ponder ? FAR_AWAY : begin + strengthThinkTime(limits, level);
    if (beginSearch(*this, target)) {
        stopTime = FAR_AWAY;
        ceilingTime = limitedByTime(limits) ? thinkEnd : FAR_AWAY;
        nodeLimit = limits.nodes == SearchLimits::NONE ? level.nodes : std::min(level.nodes, limits.nodes);
        std::vector<LimitedLine> lines = rootMoves(target, rootFilter);
        if (lines.empty()) return;  // no move to play, nothing to wait for
        const int maxDepth = limits.depth > 0 ? std::min(limits.depth, MAX_TIMED_DEPTH) : MAX_TIMED_DEPTH;
        playChosen(*this, post, deepen(*this, post, std::move(lines), maxDepth, level.maxLoss), level);
    } else if (bestMove().isNone()) {
        return;  // the root filter leaves no move
    }
    // A person takes a moment even over a move they know.
    for (int64_t now = Clock::nowMs(); now < thinkEnd && !inputStops(now); now = Clock::nowMs()) Clock::pause(1);
}
