// FEN set-up from the input's first line, then one action per byte that
// follows: a root move by number, a shallow fixed-depth search, or a take-back.
// Besides the consistency check before every action, each move is checked
// against isLegal, and each search and take-back must restore the board.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "position/position.h"
#include "protocol/main.h"
#include "search/searcher.h"

namespace {

constexpr size_t MAX_ACTIONS = 32;

// What a make and take back, or a search, must give back exactly.
struct Snapshot {
    int color[64];
    int piece[64];
    int sideToMove, castleRights, epSquare, fiftyCount, gamePly;
    bool whiteCastled, blackCastled;

    explicit Snapshot(const Position& p)
        : sideToMove(p.sideToMove),
          castleRights(p.castleRights),
          epSquare(p.epSquare),
          fiftyCount(p.fiftyCount),
          gamePly(p.gamePly),
          whiteCastled(p.whiteCastled),
          blackCastled(p.blackCastled) {
        std::memcpy(color, p.color, sizeof color);
        std::memcpy(piece, p.piece, sizeof piece);
    }

    bool operator==(const Snapshot& o) const {
        return std::memcmp(color, o.color, sizeof color) == 0 && std::memcmp(piece, o.piece, sizeof piece) == 0 &&
               sideToMove == o.sideToMove && castleRights == o.castleRights && epSquare == o.epSquare &&
               fiftyCount == o.fiftyCount && gamePly == o.gamePly && whiteCastled == o.whiteCastled &&
               blackCastled == o.blackCastled;
    }
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// As the command loop does after a game move, result line included.
void afterGameMove(Position& p) {
    p.searchPly = 0;
    p.generateMoves();
    p.updateMaterial();
    Main::checkGameEnd(p);
}

void playRootMove(Position& p, std::vector<Snapshot>& before, unsigned number) {
    const int count = p.rootMoveCount();
    if (count == 0 || p.gamePly + 2 > HISTORY_CAPACITY) return;
    const Move move = p.moveStack[number % static_cast<unsigned>(count)];
    const bool legal = p.isLegal(move);
    const Snapshot snapshot(p);
    if (p.makeMove(move) != legal) fail("isLegal and makeMove disagree");
    if (!legal) {
        if (!(Snapshot(p) == snapshot)) fail("a refused move changed the board");
        return;
    }
    before.push_back(snapshot);
    afterGameMove(p);
}

void search(Searcher& searcher, Position& p, unsigned depth) {
    const Snapshot snapshot(p);
    searcher.searchFixedDepth(false, static_cast<int>(depth), p);
    if (!(Snapshot(p) == snapshot) || p.searchPly != 0) fail("the search did not restore the position");
    const Move best = searcher.bestMove();
    if (!best.isNone() && !p.isLegal(best)) fail("the search chose an illegal move");
    p.generateMoves();
}

void takeBack(Position& p, std::vector<Snapshot>& before) {
    if (p.gamePly == 0) return;
    p.takeBack();
    p.searchPly = 0;
    p.generateMoves();
    p.updateMaterial();
    if (!before.empty()) {
        if (!(Snapshot(p) == before.back())) fail("take-back did not restore the position");
        before.pop_back();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::beginInput();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    const std::string_view fen = input.substr(0, lineEnd);
    const std::string_view actions = lineEnd == std::string_view::npos ? std::string_view{} : input.substr(lineEnd + 1);

    auto searcher = std::make_unique<Searcher>();
    auto position = std::make_unique<Position>(*searcher);
    Position& p = *position;
    p.reset();
    p.setFromFen(fen);
    p.generateMoves();
    p.updateMaterial();

    std::vector<Snapshot> before;  // one per move made here, for its take-back
    for (size_t i = 0; i < actions.size() && i < MAX_ACTIONS; ++i) {
        Fuzz::requireConsistent(p, "before an action");
        const unsigned byte = static_cast<unsigned char>(actions[i]);
        switch (byte & 3) {
            case 0:
            case 1: playRootMove(p, before, byte >> 2); break;
            case 2: search(*searcher, p, 1 + (byte >> 2) % 3); break;
            default: takeBack(p, before); break;
        }
    }
    Fuzz::requireConsistent(p, "at the end");
    return 0;
}
