// Placeholder until the evaluation lands.
#include "position/position.h"

int Position::evaluate() { return 0; }
bool Position::insufficientMaterial() const { return false; }
int Position::whiteShelter(int) const { return 0; }
int Position::blackShelter(int) const { return 0; }
