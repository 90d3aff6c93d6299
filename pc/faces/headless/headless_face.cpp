#include "pc/faces/headless/headless_face.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

namespace pc {

namespace {

// Often enough to look alive, seldom enough to cost nothing next to the drawing.
constexpr auto kStatusInterval = std::chrono::milliseconds(100);
constexpr unsigned kRowsOfAPicture = 480;
constexpr unsigned kRowsBetweenClockLooks = 16;
constexpr double kPaceAfterSeconds = 0.5;

class HeadlessFace final : public Face {
 public:
  explicit HeadlessFace(HeadlessOptions options) : options_(std::move(options)), tally_(*options_.tally) {}
  ~HeadlessFace() override { ProgramEnded(); }

  void RowStored() override {
    if (++rowsOfPicture_ == kRowsOfAPicture) {
      ++tally_.drawn;
      rowsOfPicture_ = 0;
    }
    if (++rows_ % kRowsBetweenClockLooks == 0) ShowStatus();
  }

  uint16_t MouseButtons(bool idle) override {
    (void)idle;
    Settle();
    return 0;
  }

  void FileChanged(FileChange change, std::string_view name) override {
    if (change == FileChange::kCreated) {
      // A picture saved after only its first rows were on screen was drawn all the same. Its file is heard
      // of as saved only later, once the namer has named it, when other pictures may have begun meanwhile.
      if (rowsOfPicture_ > 0) {
        ++savedBeforeDrawn_;
        rowsOfPicture_ = 0;
      }
      Settle();
      return;
    }
    if (change == FileChange::kCompleted) {
      Settle();
      completed_ = name;
      return;
    }
    // landgen deletes the landscape it was drawing when a button interrupts it, just after completing it; its
    // rows were not a picture drawn.
    Forget(name);
    if (options_.verbose) std::fprintf(options_.out, "%s: deleted %.*s\n", options_.program.c_str(),
                                       static_cast<int>(name.size()), name.data());
  }

  // Gone without a delete: only the lines of the run's own deletes say "deleted".
  void FileGone(std::string_view name) override { Forget(name); }

  // The picture a fine one was saved beside is told first, as saved.
  void SavedBeside(std::string_view) override { Settle(); }

  void SaveFailed(std::string_view) override { ++tally_.failed; }

  // The status line is cleared, and shown anew below the program's line at the next chance.
  void BeforeErrorOutput() override { ClearStatus(); }

  void ProgramEnded() override {
    Settle();
    ClearStatus();
  }

 private:
  void Forget(std::string_view name) {
    if (completed_ == name) completed_.clear();
    rowsOfPicture_ = 0;
    Settle();
  }

  // A completed picture that the program has gone on from without deleting is saved.
  void Settle() {
    if (completed_.empty()) return;
    ++tally_.saved;
    if (savedBeforeDrawn_ > 0) {
      --savedBeforeDrawn_;
      ++tally_.drawn;
    }
    tally_.last = completed_;
    completed_.clear();
    if (options_.verbose || options_.tellSaved) {
      std::fprintf(options_.out, "%s: saved %s\n", options_.program.c_str(), tally_.last.c_str());
    }
    ShowStatus();
  }

  void ClearStatus() {
    if (shown_) std::fputs("\r\033[K", options_.out);
    shown_ = false;
    std::fflush(options_.out);
  }

  void ShowStatus() {
    if (!options_.statusLine || options_.verbose) return;
    const auto now = options_.now();
    if (shown_ && now - shownAt_ < kStatusInterval) return;
    std::string line = options_.program + ": ";
    const uint64_t saved = tally_.saved;
    if (options_.count) {
      line += std::to_string(saved) + "/" + std::to_string(*options_.count) + " saved";
    } else {
      line += std::to_string(tally_.drawn) + (tally_.drawn == 1 ? " picture" : " pictures") + " drawn, " +
              std::to_string(saved) + " saved";
    }
    if (tally_.failed > 0) line += ", " + std::to_string(tally_.failed) + " not saved";
    // The pace of the saves so far, and what it leaves to wait for, once it says more than the first save's.
    const double seconds = std::chrono::duration<double>(now - tally_.startedAt).count();
    if (saved > 0 && seconds >= kPaceAfterSeconds) {
      const double pace = static_cast<double>(saved) / seconds;
      char text[32];
      std::snprintf(text, sizeof text, pace < 10 ? "%.1f" : "%.0f", pace);
      line += std::string(", ") + text + " a second";
      if (options_.count && *options_.count > saved) {
        line += ", " + TimeLeft(static_cast<double>(*options_.count - saved) / pace) + " left";
      }
    }
    if (!tally_.last.empty()) line += ", last " + tally_.last;
    std::fprintf(options_.out, "\r\033[K%s", line.c_str());
    std::fflush(options_.out);
    shown_ = true;
    shownAt_ = now;
  }

  static std::string TimeLeft(double seconds) {
    const auto whole = static_cast<uint64_t>(std::ceil(seconds));  // never "0 s" while some is left
    if (whole < 60) return std::to_string(whole) + " s";
    if (whole < 3600) return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
    return std::to_string(whole / 3600) + " h " + std::to_string(whole / 60 % 60) + " min";
  }

  HeadlessOptions options_;
  HeadlessTally& tally_;  // the options' own
  unsigned rows_ = 0;
  unsigned rowsOfPicture_ = 0;  // of the picture on screen, as far as rows tell
  unsigned savedBeforeDrawn_ = 0;  // files created while their picture was on screen in part, not yet heard saved
  std::string completed_;  // completed, not yet known to be kept
  bool shown_ = false;
  std::chrono::steady_clock::time_point shownAt_;
};

}  // namespace

std::unique_ptr<Face> MakeHeadlessFace(const HeadlessOptions& options) {
  HeadlessOptions own = options;
  if (!own.tally) {
    own.tally = std::make_shared<HeadlessTally>();
    own.tally->startedAt = own.now();
  }
  return std::make_unique<HeadlessFace>(std::move(own));
}

}  // namespace pc
