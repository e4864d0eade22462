#include "position/move.h"
#include "position/position.h"
#include "protocol/main.h"

namespace {

constexpr char fileLetters[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};

int promotionOfLetter(char letter, char knight, char bishop, char rook) {
    if (letter == knight) return KNIGHT;
    if (letter == bishop) return BISHOP;
    if (letter == rook) return ROOK;
    return QUEEN;
}

// The first root move from `from` to `to`; for a promotion, the one whose piece
// the letter names. Selecting by `promote` rather than by an offset from the
// first match stays right after a search has reordered the root list.
int findRootMove(const Position& position, int from, int to, char letter, char knight, char bishop, char rook) {
    const int count = position.rootMoveCount();
    for (int i = 0; i < count; ++i) {
        const Move& m = position.moveStack[i];
        if (m.from != from || m.to != to) continue;
        if (!(m.bits & BIT_PROMOTION)) return i;
        const int wanted = promotionOfLetter(letter, knight, bishop, rook);
        for (int j = i; j < count; ++j) {
            const Move& p = position.moveStack[j];
            if (p.from == from && p.to == to && p.promote == wanted) return j;
        }
        return -1;
    }
    return -1;
}

}  // namespace

std::string Move::toText() const {
    std::string text{fileLetters[from % 8], static_cast<char>('0' + 8 - from / 8), fileLetters[to % 8],
                     static_cast<char>('0' + 8 - to / 8)};
    if (bits & BIT_PROMOTION) text += promote == KNIGHT ? 'n' : promote == BISHOP ? 'b' : promote == ROOK ? 'r' : 'q';
    return text;
}

// The characters are not range-checked: "i8a6" names the squares of a7a6.
// Each is a byte 0-255, so a byte above 127 never lands on a board square.
int Main::lookupMoveLine(const Position& position, std::string_view line) {
    if (line.size() < 4) return -1;
    auto byte = [&line](size_t i) -> int { return static_cast<unsigned char>(line[i]); };
    const int from = (byte(0) - 'a') + 8 * ('8' - byte(1));
    const int to = (byte(2) - 'a') + 8 * ('8' - byte(3));
    const char letter = line.size() > 4 ? line[4] : 'q';
    return findRootMove(position, from, to, letter, 'n', 'b', 'r');
}

int Main::findMove(const Position& position, std::string_view text) {
    if (text.size() < 4) return -1;
    auto isFile = [](char c) { return c >= 'a' && c <= 'h'; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!isFile(text[0]) || !isDigit(text[1]) || !isFile(text[2]) || !isDigit(text[3])) return -1;
    const int from = (text[0] - 'a') + 8 * ('8' - text[1]);
    const int to = (text[2] - 'a') + 8 * ('8' - text[3]);
    const char letter = text.size() > 4 ? text[4] : 'Q';
    return findRootMove(position, from, to, letter, 'N', 'B', 'R');
}

int Main::findLegalRootMove(Position& position, std::string_view text) {
    for (int i = 0; i < position.rootMoveCount(); ++i) {
        const Move& move = position.moveStack[i];
        if (move.toText() == text && position.isLegal(move)) return i;
    }
    return -1;
}
