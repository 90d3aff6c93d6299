#pragma once
// landgen's body: start-up, then one landscape after another, each written to its file while it is drawn.

namespace landgen {

// The program: returns its exit code.
int Main();

void RunLoop();

}  // namespace landgen
