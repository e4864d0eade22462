#pragma once

#include <cstdint>
#include <memory>

#include "eval/pawn_structure.h"

// Pawn-structure terms by pawn placement. An entry is used only when both of
// its pawn sets equal the position's, so a hit gives exactly what working the
// terms out afresh would; a clash on a slot just replaces the entry.
class PawnCache {
public:
    // 16384 slots: a search meets some tens of thousands of placements, most
    // of them again and again.
    static constexpr int DEFAULT_SLOT_BITS = 14;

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
    static void fill(PawnStructure& entry, uint64_t whitePawns, uint64_t blackPawns);
};
