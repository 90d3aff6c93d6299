#include "pc/faces/headless/headless_face.h"

#include <chrono>

namespace pc {

namespace {

// Often enough to look alive, seldom enough to cost nothing next to the drawing.
constexpr auto kStatusInterval = std::chrono::milliseconds(100);
constexpr unsigned kRowsOfAPicture = 480;
constexpr unsigned kRowsBetweenClockLooks = 16;

class HeadlessFace final : public Face {
 public:
  explicit HeadlessFace(HeadlessOptions options) : options_(std::move(options)) {}
  ~HeadlessFace() override { ProgramEnded(); }

  void RowStored() override {
    if (++rowsOfPicture_ == kRowsOfAPicture) {
      ++drawn_;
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
    if (completed_ == name) completed_.clear();
    rowsOfPicture_ = 0;
    Settle();
    if (options_.verbose) std::fprintf(options_.out, "%s: deleted %.*s\n", options_.program.c_str(),
                                       static_cast<int>(name.size()), name.data());
  }

  // The status line is cleared, and shown anew below the program's line at the next chance.
  void BeforeErrorOutput() override { ClearStatus(); }

  void ProgramEnded() override {
    Settle();
    ClearStatus();
  }

 private:
  // A completed picture that the program has gone on from without deleting is saved.
  void Settle() {
    if (completed_.empty()) return;
    ++saved_;
    if (savedBeforeDrawn_ > 0) {
      --savedBeforeDrawn_;
      ++drawn_;
    }
    last_ = completed_;
    completed_.clear();
    if (options_.verbose) std::fprintf(options_.out, "%s: saved %s\n", options_.program.c_str(), last_.c_str());
    ShowStatus();
  }

  void ClearStatus() {
    if (shown_) std::fputs("\r\033[K", options_.out);
    shown_ = false;
    std::fflush(options_.out);
  }

  void ShowStatus() {
    if (!options_.statusLine || options_.verbose) return;
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - shownAt_ < kStatusInterval) return;
    std::fprintf(options_.out, "\r\033[K%s: %u picture%s drawn, %d saved%s%s", options_.program.c_str(),
                 drawn_, drawn_ == 1 ? "" : "s", saved_, last_.empty() ? "" : ", last ", last_.c_str());
    std::fflush(options_.out);
    shown_ = true;
    shownAt_ = now;
  }

  HeadlessOptions options_;
  unsigned rows_ = 0;
  unsigned rowsOfPicture_ = 0;  // of the picture on screen, as far as rows tell
  unsigned drawn_ = 0;
  unsigned savedBeforeDrawn_ = 0;  // files created while their picture was on screen in part, not yet heard saved
  int saved_ = 0;
  std::string completed_;  // completed, not yet known to be kept
  std::string last_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point shownAt_;
};

}  // namespace

std::unique_ptr<Face> MakeHeadlessFace(const HeadlessOptions& options) {
  return std::make_unique<HeadlessFace>(options);
}

}  // namespace pc
