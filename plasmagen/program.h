#pragma once
// What the program table (shell/programs.cpp) names of plasmagen: its entry point and its pictures' names.

#include "plasmagen/plasma_tables.h"
#include "plasmagen/run_loop.h"
