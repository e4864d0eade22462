#include "protocol/main.h"

int main() { return Main::run(); }
