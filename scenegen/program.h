#pragma once
// What the program table (shell/programs.cpp) names of scenegen: its entry point and its pictures' names.

#include "scenegen/run_loop.h"
#include "scenegen/scene_tables.h"
