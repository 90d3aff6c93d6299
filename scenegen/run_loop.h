#pragma once
// scenegen's body: start-up, then one scene after another, steered by the mouse.

namespace scenegen {

// The program: returns its exit code.
int Main();

void RunLoop();
// Synthesises the picture on screen a second time, bottom-up, into "Pic" + five letters + ".BMP".
void SavePicture();

}  // namespace scenegen
