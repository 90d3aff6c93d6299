#include "shell/screenshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "pc/dos/disk_trouble.h"
#include "pc/dos/file_namer.h"
#include "pc/dos/host_file.h"
#include "pc/dos/picture_encoder.h"
#include "pc/machine.h"
#include "shell/programs.h"
#include "toolkit/picturefile.h"

namespace shell {

using pc::HostFile;
using pc::Naming;

namespace {

class HostPicture final : public toolkit::PictureSink {
 public:
  explicit HostPicture(HostFile& file) : file_(file) {}
  bool Write(const uint8_t* bytes, uint16_t count) override { return file_.Write(bytes, count) == count; }

 private:
  HostFile& file_;
};

class HeldPicture final : public toolkit::PictureSink {
 public:
  bool Write(const uint8_t* bytes, uint16_t count) override {
    bytes_.insert(bytes_.end(), bytes, bytes + count);
    return true;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// The screen through the picture writer: its BMP bytes, or those made of them in another format by the
// encoder every kept picture goes through.
void WriteFrame(HostFile& file, const uint8_t* frame, pc::PictureFormat format) {
  if (format == pc::PictureFormat::kBmp) {
    HostPicture sink(file);
    toolkit::WritePicture(sink, frame, pc::kTrueColourWidth, pc::kTrueColourHeight);
    return;
  }
  HeldPicture bmp;
  toolkit::WritePicture(bmp, frame, pc::kTrueColourWidth, pc::kTrueColourHeight);
  std::vector<uint8_t> bytes;
  if (!pc::EncodeFromBmp(format, bmp.bytes(), {}, &bytes)) file.Fail(EINVAL);
  file.Write(bytes.data(), bytes.size());
}

// A picture's name, also as a PNG picture's: MEGABCDE.PNG is kept as MEGABCDE.BMP is.
bool NamesAPicture(const std::string& name) {
  return IsPictureName(name) || (NamesPng(name) && IsPictureName(name.substr(0, name.size() - 4) + ".BMP"));
}

}  // namespace

ScreenshotTarget CheckScreenshotPath(const std::string& path) {
  namespace fs = std::filesystem;
  ScreenshotTarget target{path, "", NamesPng(path)};
  struct stat status;
  if (lstat(path.c_str(), &status) == 0) {
    if (S_ISLNK(status.st_mode)) {
      // Through a link its target is written, so that the link stays what it is.
      char resolved[PATH_MAX];
      if (!realpath(path.c_str(), resolved) || stat(resolved, &status) != 0) {
        target.problem = "is a link to nothing";
        return target;
      }
      target.path = resolved;
    }
    if (S_ISDIR(status.st_mode)) {
      target.problem = "is a folder";
      return target;
    }
    if (!S_ISREG(status.st_mode)) {
      target.problem = "is not a regular file";
      return target;
    }
  }
  // The screenshot is written unnamed in the folder and named at the end, so the folder is what must take it.
  const fs::path file(target.path);
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    target.problem = "no such folder";
  } else if (const int reason = pc::TryCreatingIn(folder.string()); reason != 0) {
    target.problem = pc::FolderRefusal(reason, folder.string());
  }
  return target;
}

bool WriteScreenshot(const ScreenshotTarget& target, const uint8_t* frame, std::string* written,
                     std::string* error) {
  const std::filesystem::path asked(target.path);
  // A picture, this run's or an earlier one's, is never lost to a screenshot.
  const bool keepFile = NamesAPicture(asked.filename().string());
  std::string path = target.path, name = asked.filename().string();
  for (;;) {
    int reason = 0;
    auto file = HostFile::Create(path, keepFile ? Naming::kWhenWhole : Naming::kWhenWholeReplacing, &reason);
    if (file) {
      WriteFrame(*file, frame, target.png ? pc::PictureFormat::kPng : pc::PictureFormat::kBmp);
      if (file->Close()) {
        *written = path;
        return true;
      }
      reason = file->nameTaken() ? EEXIST : file->error() != 0 ? file->error() : EIO;
    }
    if (!keepFile || reason != EEXIST) {
      *error = pc::DiskTrouble(reason, asked.parent_path().empty() ? "." : asked.parent_path().string());
      return false;
    }
    name = pc::NextSuffixedName(name);
    if (name.empty()) {
      *error = "every suffixed name is taken";
      return false;
    }
    path = (asked.parent_path() / name).string();
  }
}

}  // namespace shell
