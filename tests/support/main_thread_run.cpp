// The tests' and the benchmarks' own run on the main thread, for the parts of the programs and the toolkit
// that they call outside a whole run: those read and write the current run's records, as a program's do, and
// the records go on from one test to the next as the tests leave them. Linked into every test and benchmark
// binary, and made before any other object of it, as some tests keep references to the records at namespace
// scope.

#include "toolkit/run.h"

namespace {

__attribute__((init_priority(101))) toolkit::Run mainThreadRun;
__attribute__((init_priority(101))) const toolkit::RunScope mainThreadRunScope(mainThreadRun);

}  // namespace
