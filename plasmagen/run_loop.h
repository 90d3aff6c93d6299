#pragma once
// plasmagen's body: start-up, then one full-screen plasma picture after another, steered by the mouse.

namespace plasmagen {

// The program: returns its exit code.
int Main();

void RunLoop();
void SavePicture();

}  // namespace plasmagen
