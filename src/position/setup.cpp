#include <cctype>
#include <cstdio>

#include "position/position.h"
#include "protocol/main.h"
#include "search/searcher.h"

void Position::reset() {
    for (int s = 0; s < 64; ++s) {
        color[s] = initColor[s];
        piece[s] = initPiece[s];
    }
    pieceLists.rebuild(*this);
    updateMaterial();
    searcher.clearTimings();
    sideToMove = WHITE;
    opponent = BLACK;
    castleRights = 15;
    epSquare = -1;
    fiftyCount = 0;
    searchPly = 0;
    gamePly = 0;
    whiteCastled = false;
    blackCastled = false;
}

namespace {

void printBadFen(int times) {
    for (int i = 0; i < times; ++i) {
        std::printf("Bad FEN!\n");
        std::fflush(stdout);
    }
}

// Piece type and colour of a FEN letter, or false for any other character.
bool pieceOfLetter(unsigned char c, int& color, int& type) {
    static constexpr char letters[] = "PNBRQK";
    for (int t = 0; t < 6; ++t) {
        if (c == letters[t] || c == std::tolower(letters[t])) {
            color = c == letters[t] ? WHITE : BLACK;
            type = t;
            return true;
        }
    }
    return false;
}

}  // namespace

// The board field is read rank by rank with a file counter: a character up to
// '<' (digits, but also '/', '-' and the like) adds its value minus '0', a
// letter places a piece and counts one, anything else counts one. A rank ends
// at a following '/' or blank, or with "Bad FEN!" once the counter has passed
// the h-file while the rank's text goes on; reading then resumes two
// characters on, past the one separator expected there. So an overlong rank
// costs the next rank one file (its '/' counts -1), which a digit 8 repairs.
// Returns the index after the board field, where the side to move stands;
// each overlong rank counts one in `faults`.
size_t Position::readBoardField(std::string_view fen, int& faults) {
    const size_t n = fen.size();
    size_t next = 0;
    for (int r = 0; r < 8 && next < n; ++r) {
        long long f = 0;  // wide: a long run of '!' must not overflow it
        size_t i = next;
        while (true) {
            const unsigned char c = static_cast<unsigned char>(fen[i]);
            int pieceColor, type;
            if (c <= '<') {
                f += c - '0';
            } else {
                // The counter may leave the a-h range; only a square off the
                // board (below a8 or past h1) takes no piece.
                const long long square = r * 8 + f;
                if (pieceOfLetter(c, pieceColor, type) && square >= 0 && square <= 63) {
                    color[square] = pieceColor;
                    piece[square] = type;
                }
                f += 1;
            }
            if (i + 1 >= n || fen[i + 1] == '/' || fen[i + 1] == ' ') break;
            if (f > 7) {
                ++faults;
                break;
            }
            ++i;
        }
        next = i + 2;
    }
    return next;
}

// Reads the first four fields; the clocks are ignored. A board the engine
// cannot play on (see boardIsPlayable) is refused with "Bad FEN!" and leaves
// the start position. Either way the book is off afterwards.
bool Position::setFromFen(std::string_view fen, bool quiet) {
    for (int s = 0; s < 64; ++s) {
        color[s] = EMPTY;
        piece[s] = EMPTY;
    }
    castleRights = 0;
    epSquare = -1;

    int faults = 0;
    const size_t side = readBoardField(fen, faults);
    if (side < fen.size()) {
        sideToMove = std::toupper(static_cast<unsigned char>(fen[side])) == 'W' ? WHITE : BLACK;
        opponent = 1 - sideToMove;
        readCastlingAndEnPassant(fen, side + 2);
    }

    if (!boardIsPlayable()) {
        if (!quiet) printBadFen(faults + 1);
        reset();
        Main::bookEnabled = false;
        return false;
    }
    dropImpossibleCastleRights();
    validateEpSquare();
    whiteCastled = (castleRights & (CASTLE_WK | CASTLE_WQ)) == 0;
    blackCastled = (castleRights & (CASTLE_BK | CASTLE_BQ)) == 0;
    pieceLists.rebuild(*this);
    updateMaterial();
    Main::bookEnabled = false;
    if (!quiet) printBadFen(faults);
    return faults == 0;
}

// The castling field runs to the character followed by a blank (or to the end
// of the text); the en-passant field starts two characters after it.
void Position::readCastlingAndEnPassant(std::string_view fen, size_t start) {
    const size_t n = fen.size();
    if (start >= n) return;
    size_t i = start;
    while (true) {
        switch (fen[i]) {
            case 'K': castleRights |= CASTLE_WK; break;
            case 'Q': castleRights |= CASTLE_WQ; break;
            case 'k': castleRights |= CASTLE_BK; break;
            case 'q': castleRights |= CASTLE_BQ; break;
            default: break;
        }
        if (i + 1 >= n || fen[i + 1] == ' ') break;
        ++i;
    }
    size_t ep = i + 2;
    auto byte = [&fen](size_t k) -> int { return static_cast<unsigned char>(fen[k]); };
    if (ep + 1 >= n || fen[ep] == '-') return;
    const int square = (byte(ep) - 'a') + 8 * (8 - (byte(ep + 1) - '0'));
    // Off the board is no square (the byte field would wrap it onto one).
    epSquare = static_cast<int8_t>(square >= 0 && square < 64 ? square : -1);
}

// One king per colour, no pawn on the first or last rank, and no more pieces
// than promotions can bring: this keeps every piece list within its capacity.
bool Position::boardIsPlayable() const {
    int count[2][6] = {};
    for (int s = 0; s < 64; ++s) {
        if (piece[s] == EMPTY) continue;
        if (piece[s] == PAWN && (s < 8 || s >= 56)) return false;
        ++count[color[s]][piece[s]];
    }
    for (const auto& c : count) {
        auto beyond = [](int have, int original) { return have > original ? have - original : 0; };
        int promoted = beyond(c[KNIGHT], 2) + beyond(c[BISHOP], 2) + beyond(c[ROOK], 2) + beyond(c[QUEEN], 1);
        if (c[KING] != 1 || c[PAWN] > 8 || c[PAWN] + promoted > 8) return false;
    }
    return true;
}

// Castling is generated on the rights alone, so a right is only kept with its
// king and rook at home.
void Position::dropImpossibleCastleRights() {
    auto home = [this](int s, int c, int type) { return color[s] == c && piece[s] == type; };
    if (!home(60, WHITE, KING)) castleRights &= ~(CASTLE_WK | CASTLE_WQ);
    if (!home(63, WHITE, ROOK)) castleRights &= ~CASTLE_WK;
    if (!home(56, WHITE, ROOK)) castleRights &= ~CASTLE_WQ;
    if (!home(4, BLACK, KING)) castleRights &= ~(CASTLE_BK | CASTLE_BQ);
    if (!home(7, BLACK, ROOK)) castleRights &= ~CASTLE_BK;
    if (!home(0, BLACK, ROOK)) castleRights &= ~CASTLE_BQ;
}

// An en-passant capture removes the pawn behind the target square, so the
// square is kept only where that pawn's double step could just have been made.
void Position::validateEpSquare() {
    const int e = epSquare;
    bool possible;
    if (sideToMove == WHITE) {
        possible = e >= 16 && e <= 23 && piece[e] == EMPTY && piece[e - 8] == EMPTY && piece[e + 8] == PAWN &&
                   color[e + 8] == BLACK;
    } else {
        possible = e >= 40 && e <= 47 && piece[e] == EMPTY && piece[e + 8] == EMPTY && piece[e - 8] == PAWN &&
                   color[e - 8] == WHITE;
    }
    if (!possible) epSquare = -1;
}
