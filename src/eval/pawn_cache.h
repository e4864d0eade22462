#pragma once

#include <cstdint>
#include <memory>

#include "eval/pawn_structure.h"

// Pawn-structure terms by pawn placement. An entry is used only when both of
// its pawn sets equal the position's, so a hit gives exactly what working the
// terms out afresh would; a clash on a slot just replaces the entry.
class PawnCache {
public:
    // 16384 slots of one cache line: at depth 5 the bench positions miss on
    // one call in twenty, most of them on placements met for the first time,
    // so a larger table saves little.
    static constexpr int DEFAULT_SLOT_BITS = 14;

    // 2 to the slotBits slots, slotBits from 1 to 30.
    explicit PawnCache(int slotBits = DEFAULT_SLOT_BITS);

    const PawnStructure& probe(uint64_t whitePawns, uint64_t blackPawns) {
        PawnStructure& entry = slots[slotOf(whitePawns, blackPawns)];
        if (entry.whitePawns != whitePawns || entry.blackPawns != blackPawns) fill(entry, whitePawns, blackPawns);
        return entry;
    }

    // Forgets every entry.
    void clear();

private:
    int slotCount;
    int shift;  // 64 - slot bits: the slot is the top bits of a mixed key
    std::unique_ptr<PawnStructure[]> slots;

    unsigned slotOf(uint64_t whitePawns, uint64_t blackPawns) const {
        const uint64_t mixed = (whitePawns ^ (blackPawns * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
        return static_cast<unsigned>(mixed >> shift);
    }
    // Out of line, whatever link-time optimisation would judge: the hot path is the hit.
    [[gnu::noinline]] static void fill(PawnStructure& entry, uint64_t whitePawns, uint64_t blackPawns);
};
