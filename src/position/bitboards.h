#pragma once

#include <array>
#include <bit>
#include <cstdint>

// Sets of squares as 64-bit words: bit s stands for square s (0 = a8, 63 = h1),
// and tables of the squares each piece reaches from each square on an empty
// board. They serve the attack test and the capture generation; the order in
// which moves are generated still comes from the ray and target tables.
using Bitboard = uint64_t;

constexpr Bitboard bitOf(int s) { return Bitboard{1} << s; }

// The eight sliding directions: the four of the rook rays, then the four of
// the bishop rays, each in the order of the ray tables (steps +8, -8, -1, +1,
// then +9, +7, -9, -7 in square numbers).
constexpr int ROOK_DIRECTIONS = 0;
constexpr int BISHOP_DIRECTIONS = 4;

namespace bitboard_tables {

struct Delta {
    int file;
    int row;
};

constexpr Delta slideDeltas[8] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
constexpr Delta knightDeltas[8] = {{2, 1}, {1, 2}, {-2, -1}, {-1, -2}, {2, -1}, {1, -2}, {-2, 1}, {-1, 2}};
constexpr Delta kingDeltas[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {-1, 1}, {1, -1}};

constexpr bool onBoard(int file, int row) { return file >= 0 && file < 8 && row >= 0 && row < 8; }

constexpr Bitboard reach(int s, const Delta (&deltas)[8]) {
    Bitboard set = 0;
    for (const Delta& d : deltas) {
        if (onBoard(s % 8 + d.file, s / 8 + d.row)) set |= bitOf(s + d.row * 8 + d.file);
    }
    return set;
}

constexpr Bitboard ray(int s, Delta d) {
    Bitboard set = 0;
    for (int f = s % 8 + d.file, r = s / 8 + d.row; onBoard(f, r); f += d.file, r += d.row) set |= bitOf(r * 8 + f);
    return set;
}

// A white pawn moves towards row 0, a black pawn towards row 7.
constexpr Bitboard pawnAttacks(int color, int s) {
    const int row = s / 8 + (color == 0 ? -1 : 1);
    Bitboard set = 0;
    for (int df : {-1, 1}) {
        if (onBoard(s % 8 + df, row)) set |= bitOf(row * 8 + s % 8 + df);
    }
    return set;
}

struct Tables {
    Bitboard rays[64][8] = {};
    Bitboard rookLines[64] = {};
    Bitboard bishopLines[64] = {};
    Bitboard knight[64] = {};
    Bitboard king[64] = {};
    Bitboard pawnAttacks[2][64] = {};    // what a pawn of the colour on the square attacks
    Bitboard pawnAttackers[2][64] = {};  // where a pawn of the colour attacks the square from
    // The squares strictly between two squares on one rank, file or diagonal;
    // empty for two squares on no common line (and for neighbours).
    Bitboard between[64][64] = {};
};

constexpr Tables makeTables() {
    Tables t;
    for (int s = 0; s < 64; ++s) {
        for (int d = 0; d < 8; ++d) {
            t.rays[s][d] = ray(s, slideDeltas[d]);
            (d < BISHOP_DIRECTIONS ? t.rookLines[s] : t.bishopLines[s]) |= t.rays[s][d];
        }
        t.knight[s] = reach(s, knightDeltas);
        t.king[s] = reach(s, kingDeltas);
        for (int c = 0; c < 2; ++c) t.pawnAttacks[c][s] = pawnAttacks(c, s);
    }
    for (int a = 0; a < 64; ++a) {
        for (int d = 0; d < 8; ++d) {
            for (Bitboard rest = t.rays[a][d]; rest; rest &= rest - 1) {
                const int b = std::countr_zero(rest);
                t.between[a][b] = t.rays[a][d] & ~t.rays[b][d] & ~bitOf(b);
            }
        }
    }
    for (int c = 0; c < 2; ++c) {
        for (int s = 0; s < 64; ++s) {
            for (int target = 0; target < 64; ++target) {
                if (t.pawnAttacks[c][s] & bitOf(target)) t.pawnAttackers[c][target] |= bitOf(s);
            }
        }
    }
    return t;
}

}  // namespace bitboard_tables

inline constexpr bitboard_tables::Tables BB = bitboard_tables::makeTables();

// Directions +8, +1, +9 and +7 run towards higher square numbers.
constexpr bool runsUp(int direction) { return direction == 0 || direction == 3 || direction == 4 || direction == 5; }

// The first square of `blockers` met along the direction.
inline int nearest(Bitboard blockers, int direction) {
    return runsUp(direction) ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
}
