// Placeholder until the command loop lands.
#include "protocol/main.h"

bool Main::bookEnabled = true;
Searcher* Main::searcher = nullptr;
Position* Main::position = nullptr;

int Main::run() { return 0; }
void Main::checkGameEnd(Position&) {}
