#pragma once

#include "position/bitboards.h"

class Position;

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

    // Empties all lists, then appends every occupied square in ascending order.
    void rebuild(const Position& position);

    void add(int color, int type, int square) {
        squares[color][type][counts[color][type]++] = square;
        sets[color][type] |= bitOf(square);
        occupied[color] |= bitOf(square);
    }

    // Moves the last valid entry into the removed one's place.
    void remove(int color, int type, int square) {
        int& n = counts[color][type];
        int* list = squares[color][type];
        for (int i = 0; i < n; ++i) {
            if (list[i] == square) {
                list[i] = list[n - 1];
                --n;
                sets[color][type] &= ~bitOf(square);
                occupied[color] &= ~bitOf(square);
                return;
            }
        }
    }

    // Keeps the entry at its index, so a moving piece keeps its generation order.
    void replace(int color, int type, int oldSquare, int newSquare) {
        int n = counts[color][type];
        int* list = squares[color][type];
        for (int i = 0; i < n; ++i) {
            if (list[i] == oldSquare) {
                list[i] = newSquare;
                const Bitboard change = bitOf(oldSquare) | bitOf(newSquare);
                sets[color][type] ^= change;
                occupied[color] ^= change;
            }
        }
    }

    int squareAt(int color, int type, int index) const { return squares[color][type][index]; }
    int count(int color, int type) const { return counts[color][type]; }
    Bitboard all() const { return occupied[0] | occupied[1]; }
};
