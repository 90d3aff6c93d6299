#include "toolkit/run.h"

#include <cstdio>
#include <cstdlib>

namespace toolkit {

namespace {
constinit thread_local Run* current = nullptr;
}  // namespace

Run& CurrentRun() {
  if (current == nullptr) {
    // A part of a program called outside any run, on a worker say: a fault of the caller, never to go on from.
    std::fputs("picturegen: no run is installed on this thread\n", stderr);
    std::abort();
  }
  return *current;
}

Run* InstalledRun() { return current; }

RunScope::RunScope(Run& run) : previous_(current) { current = &run; }

RunScope::~RunScope() { current = previous_; }

}  // namespace toolkit
