#pragma once
// The two views of a tile: a floor receding into darkness on the left half of the screen, a wall of repeated
// tiles on the right half. Both read only the TileTable and write only the frame.

namespace tilegen {

// Columns 0..319 of every row, top-down; one division a row for the perspective.
void DrawFloorView();
// Columns 320..639 of every row, top-down: the tile unchanged, five across and seven and a half down.
void DrawTiledView();

}  // namespace tilegen
