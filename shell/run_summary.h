#pragma once
// The one line that stays at the end of a headless run: what it kept, how long it took and what it could not
// save, e.g. "1000 pictures saved in 1.2 s", "2 pictures saved in 95 ms; 1 fine picture could not be saved".

#include <cstdint>
#include <optional>
#include <string>

namespace shell {

struct RunSummary {
  uint64_t saved = 0;
  uint64_t failed = 0;                // pictures that could not be saved
  std::optional<uint64_t> count;      // the pictures asked for with --count, over every seed of the run
  double seconds = 0;
  bool endedByFailedSave = false;     // the first that could not be saved ended the run
  uint64_t fineFailed = 0;            // fine pictures (--scale) that could not be saved
};

// The line, without the program's name.
std::string SummaryLine(const RunSummary& summary);

// A duration as a person reads it: "95 ms", "1.2 s", "3 min 5 s", "2 h 10 min".
std::string Duration(double seconds);

}  // namespace shell
