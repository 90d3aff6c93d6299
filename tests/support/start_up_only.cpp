/*
 * Runs the start-up alone and returns 0 either way, so only the flag tells.
 */
#include "tests/support/start_up_only.h"

#include "toolkit/program_frame.h"

namespace testing_support {

bool startedUp = false;

int StartUpOnly() {
  toolkit::ResetToolkit();
  startedUp = false;
  if (!toolkit::StartFrame()) return 0;
  startedUp = true;
  return 0;
}

}  // namespace testing_support
