#pragma once

struct Loop;

// "analyze": analysis mode (analysis.cpp), carried out in a loop of its own
// until "exit" returns to the command loop in force mode, or "quit", the end
// of input or unreadable input ends the program.
void onAnalyze(Loop& loop);
