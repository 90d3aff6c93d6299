#pragma once
// What the program table (shell/programs.cpp) names of tilegen: its entry point and its pictures' names.

#include "tilegen/run_loop.h"
#include "tilegen/tile_tables.h"
