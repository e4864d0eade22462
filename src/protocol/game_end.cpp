#include <cstdio>

#include "position/position.h"
#include "protocol/main.h"

namespace {

// Takes back the first root move that makeMove accepts, if any.
bool triesALegalMove(Position& position) {
    for (int i = 0; i < position.rootMoveCount(); ++i) {
        if (position.makeMove(position.moveStack[i])) {
            position.takeBack();
            return true;
        }
    }
    return false;
}

// The same answer without a trial move, which may reorder the piece lists.
bool findsALegalMove(Position& position) {
    for (int i = 0; i < position.rootMoveCount(); ++i) {
        if (position.isLegal(position.moveStack[i])) return true;
    }
    return false;
}

const char* mateOrStalemateLine(const Position& position) {
    if (!position.inCheck(position.sideToMove)) return "1/2-1/2 {Stalemate}\n";
    return position.sideToMove == BLACK ? "1-0 {Black mated}\n" : "0-1 {White mated}\n";
}

// At most one line, in this precedence: mate or stalemate, repetition, the
// fifty-move rule, insufficient material. The position is left as it was.
const char* resultLine(Position& position, bool (*hasLegalMove)(Position&)) {
    if (!hasLegalMove(position)) return mateOrStalemateLine(position);
    if (position.sameSideRepetitionCount() == 3) return "1/2-1/2 {Draw by repetition}\n";
    if (position.fiftyCount >= 100) return "1/2-1/2 {Draw by fifty move rule}\n";
    if (position.insufficientMaterial()) return "1/2-1/2 {Draw insufficient material}\n";
    return nullptr;
}

}  // namespace

void Main::checkGameEnd(Position& position) {
    if (const char* line = gameResult(position)) std::printf("%s", line);
    std::fflush(stdout);
}

const char* Main::gameResult(Position& position) { return resultLine(position, triesALegalMove); }

const char* Main::noMoveResult(Position& position) {
    return findsALegalMove(position) ? nullptr : mateOrStalemateLine(position);
}

bool Main::gameHasEnded(Position& position) { return resultLine(position, findsALegalMove) != nullptr; }

bool Main::hasRoomForGameMove(const Position& position) { return position.gamePly + 2 <= HISTORY_CAPACITY; }

const char* Main::afterGameMove(Position& position) {
    position.searchPly = 0;
    position.generateMoves();
    position.updateMaterial();
    return gameResult(position);
}
