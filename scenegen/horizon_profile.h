#pragma once
// The outline of the mountain band: for every column, the first row of the band.

#include "scenegen/scene_tables.h"

namespace scenegen {

// Fills program.horizonProfile; reads the table and bank entries 127, 128, 129, 130, 137 and 139; draws no random numbers.
void BuildHorizonProfile();

}  // namespace scenegen
