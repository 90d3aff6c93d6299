#pragma once
// One run of a program: everything it reads and writes from its start to its end (the toolkit's record, the
// program's own records, where its fine pictures go), owned by whoever starts the run. Several runs go at once,
// one a thread, each installed on its thread by a RunScope: the toolkit's calls (Random, PollButtons,
// CreatePicture, the display's) and the programs' own keep the design's shape, which takes no context, and
// reach their run through CurrentRun() instead of a global.

#include <memory>
#include <utility>
#include <vector>

#include "toolkit/fine_target.h"
#include "toolkit/toolkit_state.h"

namespace toolkit {

class Run {
 public:
  Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  ToolkitState toolkitState;
  // Set by the host before the program starts; unlike the toolkit's record it is not made anew by the program.
  FineOutput fineOutput;

  // The run's record of type Record (a program's ProgramState, its run loop's): made on first use, so that a
  // part of a program may be called on its own, as the tests do.
  template <class Record>
  Record& Part() {
    for (const Slot& slot : parts_) {
      if (slot.kind == &kKind<Record>) return *static_cast<Record*>(slot.record.get());
    }
    return Fresh<Record>();
  }

  // A new record of type Record, made where any earlier one was, as a program makes its own as it starts: a
  // reference to the record taken before stays good.
  template <class Record>
  Record& Fresh() {
    for (Slot& slot : parts_) {
      if (slot.kind != &kKind<Record>) continue;
      auto* record = static_cast<Record*>(slot.record.get());
      std::destroy_at(record);
      try {
        return *std::construct_at(record);
      } catch (...) {
        slot.record.release();  // gone already; its memory is lost rather than freed twice
        slot.kind = nullptr;
        throw;
      }
    }
    auto record = std::make_unique<Record>();
    Record& made = *record;
    parts_.push_back({&kKind<Record>, Erased(record.release(), [](void* r) { delete static_cast<Record*>(r); })});
    return made;
  }

 private:
  // One address per record type, which tells the records apart without run-time type information.
  template <class Record>
  static constexpr char kKind = 0;
  using Erased = std::unique_ptr<void, void (*)(void*)>;
  struct Slot {
    const void* kind;
    Erased record;
  };
  std::vector<Slot> parts_;
};

// The run installed on this thread; there must be one.
Run& CurrentRun();
// The same, or null when none is.
Run* InstalledRun();

// Installs a run as the current one of this thread for its lifetime.
class RunScope {
 public:
  explicit RunScope(Run& run);
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  Run* previous_;
};

// The current run's toolkit record.
inline ToolkitState& State() { return CurrentRun().toolkitState; }

}  // namespace toolkit
