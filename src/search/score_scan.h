#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "position/move.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The two scans of the move pick over the scores of a move list, four at a
// time where the processor allows. Both read whole groups of four moves from
// the first index on, so the three moves past the last one they look at must
// exist: the move stack has room past the deepest list.

// The scans take every score from 0 up to this as it is (see highestTwoScoresOrZero).
constexpr int32_t LARGEST_SCANNED_SCORE = 0x7F7FFFFF;

#if defined(__SSE2__)
// The scores of moves m[0 .. 3], each move's second half, as four lanes.
inline __m128 loadScores(const Move* m) {
    static_assert(sizeof(Move) == 8 && offsetof(Move, score) == 4);
    const __m128 low = _mm_loadu_ps(reinterpret_cast<const float*>(m));
    const __m128 high = _mm_loadu_ps(reinterpret_cast<const float*>(m + 2));
    return _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
}
#endif

// The highest of 0 and the scores of m[start .. end - 1], and in `second`
// the highest of 0 and the scores left once one move of the highest is taken
// out (equal to the highest when two moves share it); a negative score counts
// as 0. It sets the scores of m[end .. end + 3] (or the whole moves) to 0
// first: those slots belong to the next ply's list, free between picks.
//
// SSE2 has a maximum of floats but none of 32-bit integers, so the scores are
// compared as the floats their bits make: up to LARGEST_SCANNED_SCORE their
// order as floats is their order as integers, and a negative score's bits
// make a negative float or not a number, which loses to the 0 that the
// maxima start from (a maximum or minimum returns its second operand when
// the first is not a number). Each lane keeps its two highest: a score that
// is not a number passes through the minimum into the lower one's maximum as
// its first operand, and so loses there too.
inline int32_t highestTwoScoresOrZero(Move* m, int start, int end, int32_t& second) {
#if defined(__SSE2__)
    _mm_storeu_ps(reinterpret_cast<float*>(m + end), _mm_setzero_ps());
    _mm_storeu_ps(reinterpret_cast<float*>(m + end + 2), _mm_setzero_ps());
    __m128 high = _mm_setzero_ps();
    __m128 low = _mm_setzero_ps();
    for (int i = start; i < end; i += 4) {
        const __m128 scores = loadScores(m + i);
        low = _mm_max_ps(_mm_min_ps(high, scores), low);
        high = _mm_max_ps(scores, high);
    }
    // Two lanes' pairs merge into the higher of the highs and the higher of
    // the lower high and the lows: halves, then the two lanes left.
    __m128 otherHigh = _mm_movehl_ps(high, high);
    __m128 otherLow = _mm_movehl_ps(low, low);
    low = _mm_max_ps(_mm_min_ps(high, otherHigh), _mm_max_ps(low, otherLow));
    high = _mm_max_ps(high, otherHigh);
    otherHigh = _mm_shuffle_ps(high, high, 1);
    otherLow = _mm_shuffle_ps(low, low, 1);
    low = _mm_max_ss(_mm_min_ss(high, otherHigh), _mm_max_ss(low, otherLow));
    high = _mm_max_ss(high, otherHigh);
    second = _mm_cvtsi128_si32(_mm_castps_si128(low));
    return _mm_cvtsi128_si32(_mm_castps_si128(high));
#else
    for (int i = end; i < end + 4; ++i) m[i].score = 0;
    int32_t best = 0;
    second = 0;
    for (int i = start; i < end; ++i) {
        const int32_t score = m[i].score;
        second = std::max(second, std::min(best, score));
        best = std::max(best, score);
    }
    return best;
#endif
}

// The first index from `from` on whose move has the score: there must be one.
inline int firstWithScore(const Move* m, int from, int32_t score) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(score);
    for (int i = from;; i += 4) {
        const __m128i scores = _mm_castps_si128(loadScores(m + i));
        const int hits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(scores, wanted)));
        if (hits) return i + std::countr_zero(static_cast<unsigned>(hits));
    }
#else
    while (m[from].score != score) ++from;
    return from;
#endif
}
