#pragma once
// The colour of every scene pixel: a sky and a ground seen as planes in perspective, one procedural texture on
// both, and the mountain band in one flat colour. Rows are set up one at a time, and some state carries from
// row to row, so the order in which rows run changes the result.

#include <cstdint>

#include "scenegen/scene_tables.h"
#include "toolkit/parambank.h"

namespace scenegen {

// Sets up row y (0..479). Row 320 draws a new parameter set, whichever way the rows run.
void BeginSceneRow(int32_t y);

// BeginSceneRow in its two halves, around the new parameter set of row 320, so that rows can also be set up on
// a copy of the state: first the depth, the lateral cursor and the band capture of row 250, then the colour
// factors and offsets, read from the bank the row will have.
void StartSceneRow(SceneState& state, int32_t y);
void SetRowColours(SceneState& state, const toolkit::SceneParamBank& P, int32_t y);

// Column x of row y, the row last set up; a row's columns must come in order 0..639.
Rgb ScenePixel(int32_t x, int32_t y);

// Pure: depends only on its arguments, the table and bank entries 0..160.
int32_t PlaneTexture(int32_t lateral, int32_t depth);

}  // namespace scenegen
