#pragma once
// The face of a run without a window: the screen lives in memory and nothing waits. What it tells is what a
// person at a batch wants to know: on a terminal, one status line of pictures drawn and saved that is
// overwritten in place and gone at the end (with the count asked for, the pace and the time left); with
// verbose, one line per picture saved or deleted instead.

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "pc/face.h"

namespace pc {

// What the status line counts, over the faces of one run of many seeds, one machine and face a seed.
struct HeadlessTally {
  unsigned drawn = 0;
  uint64_t saved = 0;
  uint64_t failed = 0;
  std::string last;  // the last picture saved
  std::chrono::steady_clock::time_point startedAt;
};

struct HeadlessOptions {
  std::string program;  // the name the lines begin with
  bool verbose = false;
  bool statusLine = false;  // standard error is a terminal
  std::FILE* out = stderr;
  std::optional<uint64_t> count{};  // the pictures the run is to keep, shown with how many it has
  // Shared by the faces of one run over many seeds, so that the status line counts them all; the face's own
  // when empty, started with it.
  std::shared_ptr<HeadlessTally> tally{};
  // One line for each picture saved, as verbose says it, and nothing else of verbose's.
  bool tellSaved = false;
  // The clock that the pace of the saves is measured by; the tests set their own.
  std::chrono::steady_clock::time_point (*now)() = std::chrono::steady_clock::now;
};

std::unique_ptr<Face> MakeHeadlessFace(const HeadlessOptions& options);

}  // namespace pc
