/*
 * Sets up the game-state object from fixed start tables and checks that its redundant views of the
 * board still agree. The color and piece arrays are the source: rebuild derives the piece lists,
 * bit sets, slots and material sums from them through PieceLists::add. After that, moves update
 * both sides in place, so isConsistent recomputes what it can and compares, changing nothing.
 */
#include "position/position.h"

#include "search/searcher.h"

// Index 0 is a8, so the first two rows are Black's (1) and the last two White's (0); 6 marks an
// empty square here and in initPiece.
const int Position::initColor[64] = {
    1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
};

const int Position::initPiece[64] = {
    3, 1, 2, 4, 5, 2, 1, 3,
    0, 0, 0, 0, 0, 0, 0, 0,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    0, 0, 0, 0, 0, 0, 0, 0,
    3, 1, 2, 4, 5, 2, 1, 3,
};

// ANDed into castleRights for the from and to squares of every move: a king or
// rook leaving home, or a capture on a rook's home square, drops the rights.
const int Position::castleMask[64] = {
     7, 15, 15, 15,  3, 15, 15, 11,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    13, 15, 15, 15, 12, 15, 15, 14,
};

// Move ordering only: pawn, knight, bishop, rook, queen, king.
const int Position::pieceValue[6] = {100, 300, 300, 500, 900, 0};

// The board arrays must be filled before rebuild, which reads them to fill the lists.
Position::Position(Searcher& searcher)
    : history(searcher.history), searcher(searcher) {
    initRays();
    for (int s = 0; s < 64; ++s) {
        color[s] = initColor[s];
        piece[s] = initPiece[s];
    }
    pieceLists.rebuild(*this);
    reset();
}

// Only counts, sets and sums are cleared, because add increments or ORs into them. Old entries in
// squares and slot may stay: nothing past a list's count is valid, and add rewrites the slot of
// each listed square.
void PieceLists::rebuild(const Position& position) {
    for (auto& perColor : counts) {
        for (int& n : perColor) n = 0;
    }
    for (auto& perColor : sets) {
        for (Bitboard& set : perColor) set = 0;
    }
    occupied[WHITE] = occupied[BLACK] = 0;
    material[WHITE] = material[BLACK] = MaterialSums{};
    for (int s = 0; s < 64; ++s) {
        if (position.piece[s] != EMPTY) add(position.color[s], position.piece[s], s);
    }
}

// Stores a snapshot that later moves do not update, unlike pieceLists.material. The start position
// gives 600 + 600 + 1000 + 900 = 3100 per side.
void Position::updateMaterial() {
    auto material = [this](int c) {
        return 300 * pieceLists.count(c, KNIGHT) + 300 * pieceLists.count(c, BISHOP) +
               500 * pieceLists.count(c, ROOK) + 900 * pieceLists.count(c, QUEEN);
    };
    rootMaterialWhite = material(WHITE);
    rootMaterialBlack = material(BLACK);
}

// Square s is in exactly the bit sets its board entry names.
bool Position::setsAgreeWithBoard(int s) const {
    for (int c = 0; c < 2; ++c) {
        if (((pieceLists.occupied[c] >> s) & 1) != (color[s] == c)) return false;
        for (int t = 0; t < 6; ++t) {
            if (((pieceLists.sets[c][t] >> s) & 1) != (color[s] == c && piece[s] == t)) return false;
        }
    }
    return true;
}

bool Position::isConsistent() const {
    if (opponent != 1 - sideToMove || (sideToMove != WHITE && sideToMove != BLACK)) return false;
    int listed = 0;
    for (int c = 0; c < 2; ++c) {
        int material = 0;
        int key = 0;
        for (int t = 0; t < 6; ++t) {
            int n = pieceLists.count(c, t);
            // Checked before the entries are read, since a larger count would run into the next
            // list.
            if (n < 0 || n > PieceLists::MAX_PER_LIST) return false;
            material += n * NON_PAWN_VALUE[t];
            key += n * COUNT_KEY_STEP[t];
            for (int i = 0; i < n; ++i) {
                int s = pieceLists.squareAt(c, t, i);
                if (s < 0 || s > 63 || color[s] != c || piece[s] != t) return false;
                // take and move find an entry through its slot alone, so a wrong slot would make
                // them overwrite another piece's entry.
                if (pieceLists.slot[s] != PieceLists::entryOf(c, t, i)) return false;
                for (int j = 0; j < i; ++j) {
                    if (pieceLists.squareAt(c, t, j) == s) return false;
                }
            }
            listed += n;
        }
        if (pieceLists.count(c, KING) != 1 || pieceLists.material[c].nonPawnMaterial != material) return false;
        if (pieceLists.material[c].countKey != key) return false;
    }
    int occupied = 0;
    for (int s = 0; s < 64; ++s) {
        if ((color[s] == EMPTY) != (piece[s] == EMPTY)) return false;
        if (piece[s] != EMPTY) ++occupied;
        if (!setsAgreeWithBoard(s)) return false;
    }
    // Every listed entry was matched to its own board square, so equal totals mean that no piece
    // on the board is missing from the lists.
    return occupied == listed && gamePly >= 0 && gamePly <= HISTORY_CAPACITY && searchPly >= 0;
}
