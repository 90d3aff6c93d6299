#include "shell/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace shell {

namespace {
bool outputWasClosed = false;
}  // namespace

void OpenClosedStandardStreams() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1) continue;
    if (descriptor == 1) outputWasClosed = true;
    // The lowest free descriptor is the closed one itself: the ones below it are open by now.
    const int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (opened != descriptor) {
      // Not even /dev/null: a run that could write its lines into a picture must not start at all.
      if (opened >= 0) close(opened);
      _exit(127);
    }
  }
}

bool StandardOutputWasClosed() { return outputWasClosed; }

}  // namespace shell
