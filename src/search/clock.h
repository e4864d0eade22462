#pragma once

#include <cstdint>

// The engine's clock in milliseconds: monotonic, so only differences mean
// anything (it also seeds the book's random source). Tests install their own source so that the
// time control can be checked without sleeping.
namespace Clock {
using Source = int64_t (*)();

int64_t nowMs();
// nullptr restores the real clock.
void setSource(Source source);
// Lets about this many milliseconds pass while the engine waits: a sleep on
// the real clock, nothing on a test's source (which moves on by itself).
void pause(int ms);
}  // namespace Clock
