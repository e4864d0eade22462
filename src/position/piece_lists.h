#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "position/bitboards.h"

class Position;

// The material that decides evaluate's formula, by piece type: pawns and
// kings count nothing.
inline constexpr int NON_PAWN_VALUE[6] = {0, 300, 300, 500, 900, 0};
// What a piece adds to its colour's count key: knights x 121 + bishops x 11
// + rooks, one number for the three counts (each at most 10) by which the
// evaluation looks up the bounds of their terms.
inline constexpr int COUNT_KEY_STEP[6] = {0, 121, 11, 1, 0, 0};

// A colour's two sums over its listed pieces: NON_PAWN_VALUE and COUNT_KEY_STEP.
struct MaterialSums {
    int32_t nonPawnMaterial;
    int32_t countKey;
};
// What a piece adds to both sums, as one word: add and take change both with
// one addition. Neither half carries into the other, as each sum stays
// between 0 and its colour's full count.
inline constexpr uint64_t MATERIAL_STEP[6] = {
    std::bit_cast<uint64_t>(MaterialSums{NON_PAWN_VALUE[0], COUNT_KEY_STEP[0]}),
    std::bit_cast<uint64_t>(MaterialSums{NON_PAWN_VALUE[1], COUNT_KEY_STEP[1]}),
    std::bit_cast<uint64_t>(MaterialSums{NON_PAWN_VALUE[2], COUNT_KEY_STEP[2]}),
    std::bit_cast<uint64_t>(MaterialSums{NON_PAWN_VALUE[3], COUNT_KEY_STEP[3]}),
    std::bit_cast<uint64_t>(MaterialSums{NON_PAWN_VALUE[4], COUNT_KEY_STEP[4]}),
    std::bit_cast<uint64_t>(MaterialSums{NON_PAWN_VALUE[5], COUNT_KEY_STEP[5]}),
};

// The occupied squares of each colour and piece type. The order inside a list
// matters: move generation visits pieces in list order, so it decides the
// order of the generated moves (and so the search's node counts).
// Beside the lists, the same squares as bit sets, per list and per colour,
// kept in step by add, remove and replace.
class PieceLists {
public:
    // Ten per list: two knights, bishops or rooks plus eight promoted pawns is
    // the most a legal game can bring (set-up refuses anything beyond that).
    static constexpr int MAX_PER_LIST = 10;

    int squares[2][6][MAX_PER_LIST] = {};
    int counts[2][6] = {};
    Bitboard sets[2][6] = {};
    Bitboard occupied[2] = {};
    // Where each listed square's entry is, as an index into all lists laid
    // end to end (other squares: stale): make and take back move an entry
    // without working out which list it is in.
    int slot[64] = {};
    // Per colour, the sums of NON_PAWN_VALUE and of COUNT_KEY_STEP over its
    // listed pieces.
    MaterialSums material[2] = {};

    // Empties all lists, then appends every occupied square in ascending order.
    void rebuild(const Position& position);

    // Appends the square to its list.
    void add(int color, int type, int square) {
        const int n = counts[color][type]++;
        squares[color][type][n] = square;
        slot[square] = entryOf(color, type, n);
        changeMaterial(color, MATERIAL_STEP[type]);
        sets[color][type] |= bitOf(square);
        occupied[color] |= bitOf(square);
    }

    // Moves the last valid entry into the removed one's place. A square not
    // in the list is left alone.
    void remove(int color, int type, int square) {
        if (sets[color][type] & bitOf(square)) take(color, type, square);
    }

    // Keeps the entry at its index, so a moving piece keeps its generation order.
    void replace(int color, int type, int oldSquare, int newSquare) {
        if (sets[color][type] & bitOf(oldSquare)) move(color, type, oldSquare, newSquare);
    }

    // remove and replace for a square known to be listed (make and take back).
    void take(int color, int type, int square) {
        const int last = squares[color][type][--counts[color][type]];
        const int i = slot[square];
        entries()[i] = last;
        slot[last] = i;
        changeMaterial(color, -MATERIAL_STEP[type]);
        sets[color][type] ^= bitOf(square);
        occupied[color] ^= bitOf(square);
    }
    void move(int color, int type, int from, int to) {
        const int i = slot[from];
        entries()[i] = to;
        slot[to] = i;
        const Bitboard change = bitOf(from) | bitOf(to);
        sets[color][type] ^= change;
        occupied[color] ^= change;
    }

    // What a remove followed by an add of the same square does to its list.
    void swapWithLast(int color, int type, int square) {
        int* entry = entries();
        const int last = entryOf(color, type, counts[color][type] - 1);
        const int i = slot[square];
        entry[i] = entry[last];
        slot[entry[i]] = i;
        entry[last] = square;
        slot[square] = last;
    }

    int squareAt(int color, int type, int index) const { return squares[color][type][index]; }
    // The slot value of entry i of a list.
    static constexpr int entryOf(int color, int type, int i) { return (color * 6 + type) * MAX_PER_LIST + i; }
    int count(int color, int type) const { return counts[color][type]; }
    Bitboard all() const { return occupied[0] | occupied[1]; }

private:
    void changeMaterial(int color, uint64_t step) {
        uint64_t both;
        std::memcpy(&both, &material[color], sizeof both);
        both += step;
        std::memcpy(&material[color], &both, sizeof both);
    }

    // All lists as one block of 2 x 6 x MAX_PER_LIST entries, indexed by slot.
    int* entries() { return &squares[0][0][0]; }
};
