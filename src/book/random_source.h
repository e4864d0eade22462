#pragma once

// The book's source of uniform fractions in [0, 1): one generator for the
// process, created at first use and seeded from the wall clock. Tests may
// install a source of their own to fix the fraction drawn.
namespace RandomSource {
using Source = double (*)();

double nextFraction();
// nullptr restores the clock-seeded generator.
void setSource(Source source);
}  // namespace RandomSource
