// Placeholder until the book lands.
#include "book/random_source.h"

double RandomSource::nextFraction() { return 0.0; }
void RandomSource::setSource(Source) {}
