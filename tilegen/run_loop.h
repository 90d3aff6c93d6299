#pragma once
// tilegen's body: start-up, then one tile after another, each shown and then kept, reverted or passed over as
// the mouse decides.

namespace tilegen {

// The program: returns its exit code.
int Main();

void RunLoop();
// The current TileTable as a 64x64 picture file under a new name, bottom row first.
void SaveTile();

}  // namespace tilegen
