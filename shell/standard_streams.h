#pragma once
// A process started with standard input, output or error closed would hand that descriptor to the first file
// it opens, and the run's own lines would then be written into a picture. Each closed one is opened on
// /dev/null first, so that no file of the run can ever take it.

namespace shell {

// Opens /dev/null on every one of descriptors 0, 1 and 2 that is closed; async-signal-safe, and safe to call
// again.
void OpenClosedStandardStreams();

// Whether the process started with standard output closed: text asked for there (--help) cannot be written.
bool StandardOutputWasClosed();

}  // namespace shell
