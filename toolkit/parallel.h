#pragma once
// A small pool of worker threads for work whose pieces are independent, such as the rows of a picture.

#include <functional>

namespace toolkit {

// Runs body(i) for every i in [begin, end), spread over the workers and the calling thread; returns when all
// are done. The order in which the pieces run is not defined, so each must write only its own results.
void ParallelFor(int begin, int end, const std::function<void(int)>& body);

// How many threads share the work: the processor count, or PICTUREGEN_THREADS when it is set (at least 1).
int ThreadCount();

}  // namespace toolkit
