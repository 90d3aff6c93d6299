#pragma once
// Where the command line's kept pictures go beyond the pictures' folder: standard output (-o -) or one file
// (-o FILE) in place of it, as a tar stream of NAME.png and NAME.json each (--format tar) or the pictures'
// bytes one after the other; and a manifest line for each picture as it is kept (--manifest FILE).

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "pc/dos/kept_picture_sink.h"
#include "shell/manifest.h"

namespace shell {

struct KeptOutputPlan {
  std::optional<std::string> output;    // "-" for standard output, else a file's path
  bool tar = false;
  std::optional<std::string> manifest;  // lines are added to it
  // What every picture of the run shares: program, seed, buttons, scale, format and version.
  ManifestEntry facts;
};

class KeptOutput final : public pc::KeptPictureSink {
 public:
  // None, with the reason, when the manifest cannot be opened.
  static std::shared_ptr<KeptOutput> Open(const KeptOutputPlan& plan, std::string* problem);
  ~KeptOutput() override;

  bool ReplacesFiles() const override { return plan_.output.has_value(); }
  void Inspect(pc::FinishedPicture* picture) override;
  int Keep(std::string_view name, const pc::FinishedPicture& picture) override;
  // After the run: the end of a tar stream, and the manifest closed. 0, or errno's reason of a failure.
  int End();

 private:
  explicit KeptOutput(KeptOutputPlan plan) : plan_(std::move(plan)) {}
  // The bytes a picture takes in the stream or the file: itself, or its tar members.
  int StreamBytes(std::string_view name, const pc::FinishedPicture& picture, const std::string& line,
                  std::string* bytes) const;
  ManifestEntry EntryOf(std::string_view name, const pc::FinishedPicture& picture) const;

  KeptOutputPlan plan_;
  std::FILE* manifest_ = nullptr;
};

}  // namespace shell
