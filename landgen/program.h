#pragma once
// What the program table (shell/programs.cpp) names of landgen: its entry point and its pictures' names.

#include "landgen/land_tables.h"
#include "landgen/run_loop.h"
