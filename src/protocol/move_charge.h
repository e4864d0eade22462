#pragma once

#include <array>
#include <cstdint>

// The front end's charge per move: how much its clock for the engine falls
// over one of the engine's moves beyond what the engine's own thinking and the
// increment explain (the move travelling, being shown and being charged). It
// is learned from the clock reading ("time") that follows each engine move;
// the figure is the largest of the last 16 samples, so that a busy spell is
// covered while it lasts and forgotten after it, and a charge that only the
// quick moves show is kept between them.
//
// A front end may spend its cost while the engine thinks instead of after it
// (xboard drawing the board, 75-110 ms, while the engine's answer waits to be
// read): its clock then falls by the larger of the two, so a move that took
// longer than that cost shows next to nothing beyond its thinking, and what a
// move at depth 1 costs shows only on a move found quickly. Two more figures
// cover such a front end:
// - When the clock fell by more than one and a half times the thinking, the
//   front end's cost, not the engine's, decided what the move cost: the whole
//   fall (less the increment) is a sample of its own, the largest of the last
//   16 such kept apart, since a slower move says nothing about them. Where
//   the charge is added to the thinking (c ms), such a move thought less than
//   2c and fell less than 3c.
// - No move costs less than one at depth 1, whichever way the front end
//   charges, so the cheapest fall of the game (less the increment) bounds
//   the charge from above; up to CHEAPEST_FALL_HELD ms (xboard's cost with
//   its board on screen) it is held as the charge, which covers a charge
//   spent alongside from the first move on. Where the charge is added, that
//   overstates it by the thinking of the quickest move so far, and only on
//   a clock short enough for the charge to matter; the budget, shrinking
//   there, soon brings on quicker moves and so a truer figure.
// The charge is the largest of the three figures. That is what one move may
// cost, for the hard ceiling of a search. The reserve for the many moves
// still to come counts what a move costs as a rule: the same three figures
// with the median of each window for its largest (typical()). Under load the
// largest of 16 moves runs well above the rule: xboard with its board on
// screen, on a machine loaded past its cores, charged quick moves 75-78 ms
// (the median), 104-112 ms (one in ten) and up to 201 ms.
//
// A fall no single move explains is no sample: one beyond the thinking and
// the increment by more than a quarter of the clock the move started from (a
// new game on an old clock, an increment announced and not given). And the
// charge the drivers get is at most a quarter of the time left, so that no
// figure, however it was learned, leaves the engine nothing to think with.
class MoveCharge {
public:
    static constexpr int CHEAPEST_FALL_HELD = 100;
    static constexpr int CLOCK_SHARE_DIVISOR = 4;

    // The engine moved `thinking` ms after it started on a clock of
    // `timeLeft` ms; the front end then adds `increment`. Only a clock read
    // or set since the engine's previous move makes the next reading a sample.
    void engineMoved(int timeLeft, int increment, int64_t thinking);
    // A reading of the engine's clock ("time").
    void clockRead(int timeLeft);
    // The clock set anew ("level", "st"): no earlier move compares with it.
    void clockSet();
    // A new game: no samples.
    void forget() { *this = MoveCharge{}; }
    // Milliseconds; 0 before the first sample.
    int value() const;
    // What a move costs as a rule: at most value().
    int typical() const;
    // Either figure as the drivers get it: at most a quarter of `timeLeft`.
    static int bounded(int figure, int timeLeft);

private:
    static constexpr int SAMPLES = 16;
    struct Window {
        std::array<int, SAMPLES> samples{};
        int next = 0;
        int count = 0;  // samples taken, up to SAMPLES
        void add(int64_t sample);
        int largest() const;
        int median() const;  // of the samples taken; the upper one of an even count
    };
    // The cheapest fall, as the charge holds it.
    int heldCheapestFall() const;
    Window beyondThinking;        // the fall less the thinking, every move
    Window quickMoves;            // the whole fall, of the moves the front end's cost decided
    int64_t cheapestFall = -1;    // of the game; -1 before the first sample
    bool clockCurrent = false;    // read or set since the engine's last move
    bool awaitingReading = false;
    int64_t expectedReading = 0;  // what the next reading would be with no charge
    int64_t thinking = 0;         // of the move that reading follows
    int64_t clockBefore = 0;      // when that move began
};
