#pragma once
// A program entry that runs only the frame's start-up, up to the seed, and marks whether it went on past it.

namespace testing_support {

extern bool startedUp;
int StartUpOnly();

}  // namespace testing_support
