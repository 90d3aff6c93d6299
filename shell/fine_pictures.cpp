#include "shell/fine_pictures.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "pc/dos/disk_trouble.h"
#include "pc/dos/file_namer.h"
#include "pc/dos/host_file.h"
#include "pc/dos/picture_encoder.h"
#include "toolkit/fast/fine_rows.h"

namespace shell {

namespace {
// Too big to hold, a fine picture is encoded as its rows come; its name says PNG.
constexpr pc::PictureFormat kFineFormat = pc::PictureFormat::kPng;
}  // namespace

std::string FinePictureName(std::string_view keptName, int32_t scale) {
  const std::size_t dot = keptName.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? keptName : keptName.substr(0, dot);
  // Beside "MEGABCDE.BMP" the capitals of the programs' own names, beside "x-1.png" small letters.
  const std::string_view extension = dot == std::string_view::npos ? "" : keptName.substr(dot + 1);
  const bool capitals = !extension.empty() && std::none_of(extension.begin(), extension.end(), [](char c) {
    return c >= 'a' && c <= 'z';
  });
  return std::string(stem) + "@" + std::to_string(scale) + (capitals ? "x.PNG" : "x.png");
}

std::string ScreenPictureName(std::string_view program, uint32_t seed, int32_t number, int32_t scale) {
  return std::string(program) + "-" + std::to_string(seed) + "-" + std::to_string(number) + "@" +
         std::to_string(scale) + "x.png";
}

namespace {

// Writes width x height rows, computed on every core a band at a time and encoded as they come, into a new,
// unnamed PNG file in folder, whole; null with errno's reason in *error.
std::unique_ptr<pc::HostFile> WriteUnnamedFinePng(const std::string& folder, int32_t width, int32_t height,
                                                  const toolkit::FineRowFunction& row, int* error) {
  if (!pc::CanEncode(kFineFormat)) {
    *error = ENOTSUP;
    return nullptr;
  }
  // A name to be given once whole; the folder itself stands for it until then.
  auto file = pc::HostFile::Create((std::filesystem::path(folder) / ".").string(), pc::Naming::kWhenWholeNamedLater,
                                   error);
  if (!file) return nullptr;
  const auto encoder = pc::EncodeRows(kFineFormat, width, height, {}, [&file](const uint8_t* bytes, std::size_t count) {
    return file->Write(bytes, count) == count;
  });
  toolkit::RowsInOrder(
      height, width * 3, [&row](int32_t y, uint8_t* rgb) { row(y, rgb); },
      [&encoder](int32_t, const uint8_t* rgb) { return encoder->Row(rgb); });
  // A file that failed is dropped unnamed with its handle.
  if (encoder->Finish() && file->FinishWriting()) return file;
  *error = file->error() != 0 ? file->error() : EIO;
  return nullptr;
}

}  // namespace

std::string WriteFinePng(const std::string& folder, const std::string& fileName, int32_t width, int32_t height,
                         const toolkit::FineRowFunction& row, std::string* error) {
  if (!pc::CanEncode(kFineFormat)) {
    *error = "this build has no PNG support";
    return {};
  }
  int reason = 0;
  auto file = WriteUnnamedFinePng(folder, width, height, row, &reason);
  for (std::string name = fileName; file; name = pc::NextSuffixedName(name)) {
    const std::string path = (std::filesystem::path(folder) / name).string();
    file->Rename(path);
    if (file->GiveName() && file->Close()) return path;
    if (!file->nameTaken()) reason = file->error() != 0 ? file->error() : EIO;
    if (reason != 0) break;
  }
  *error = pc::DiskTrouble(reason, folder);
  return {};
}

namespace {

// The scale of the picture on the screen that the window's key writes, without --scale.
constexpr int32_t kDefaultScreenScale = 4;

}  // namespace

FinePictures::FinePictures(const Program& program, const Settings& settings, uint32_t seed, Front& front,
                           pc::Machine& machine, toolkit::FineOutput& output)
    : machine_(machine), output_(output), folder_(settings.pictures.value_or(".")) {
  // Named as the host named the kept picture, which is the program's name unless --name chose another.
  auto hostName = [this](std::string_view keptName) {
    const std::string& name = machine_.LastClosedName();
    return name.empty() ? std::string(keptName) : name;
  };
  if (settings.scale <= 1 && front.OfferedScale() > 1) {
    output_.keptScale = front.OfferedScale();
    output_.kept = [&front, hostName](std::string_view keptName, int32_t width, int32_t height,
                                      const toolkit::FineRowFunction& row) {
      front.OfferFinePicture(hostName(keptName), width, height, row);
    };
  } else {
    output_.keptScale = settings.scale;
    // Told as the kept pictures are: with --verbose, and in a first run that says where its picture went.
    const bool tell = settings.verbose || settings.tellSaved;
    output_.kept = [this, hostName, scale = settings.scale, tell](std::string_view keptName, int32_t width,
                                                                            int32_t height,
                                                                            const toolkit::FineRowFunction& row) {
      const std::string name = FinePictureName(hostName(keptName), scale);
      int error = 0;
      auto file = WriteUnnamedFinePng(folder_, width, height, row, &error);
      if (!file) {
        Tell("could not save " + name + ": " + pc::DiskTrouble(error, folder_));
        ++failed_;
        return;
      }
      // Named after the kept picture's final name, once it has it: never alone, never beside another's. The
      // ending keeps the case FinePictureName gave it ("@4x.PNG" beside "MEGABCDE.BMP").
      const std::string ending = name.substr(std::min(name.rfind('@'), name.size()));
      lastKeptFine_ = {0, name, ""};
      keptFinePending_ = true;
      machine_.NameBesideLastClosed(std::move(file), ending, [this, tell](const pc::FileNamer::Outcome& outcome) {
        keptFinePending_ = false;
        const bool screenWaited = std::exchange(screenWaitsForKeptFine_, false);
        if (outcome.named.empty()) {
          Tell("could not save " + outcome.closedAs + ": " + pc::DiskTrouble(outcome.error, folder_));
          ++failed_;
          return;
        }
        lastKeptFine_.written = (std::filesystem::path(folder_) / outcome.named).string();
        if (tell) Tell("saved " + outcome.named);
        if (screenWaited) Tell("the picture on the screen is in " + outcome.named);
      });
    };
  }
#ifdef PICTUREGEN_PNG
  if (settings.headless) return;
  const int32_t screenScale = settings.scale > 1 ? settings.scale : kDefaultScreenScale;
  output_.screenScale = screenScale;
  output_.screen = [this, hostName, name = std::string(program.name), seed, screenScale](
                                   int32_t number, std::string_view keptName, int32_t width, int32_t height,
                                   const toolkit::FineRowFunction& row) {
    // The rows own what they read, so the program goes on as they are computed; a second key waits for the first.
    if (screenWritten_.valid()) screenWritten_.wait();
    // A kept picture on the screen is named after it, and is the file --scale wrote of it when at this scale.
    const std::string fileName = keptName.empty() ? ScreenPictureName(name, seed, number, screenScale)
                                                  : FinePictureName(hostName(keptName), screenScale);
    std::string written = lastScreen_.number == number && lastScreen_.name == fileName ? lastScreen_.written : "";
    if (written.empty() && lastKeptFine_.name == fileName) {
      // Whole already, and named once its kept picture is: said then.
      if (keptFinePending_) {
        screenWaitsForKeptFine_ = true;
        return;
      }
      written = lastKeptFine_.written;
    }
    if (!written.empty()) {
      // The same picture again: it is whole in its file already.
      Tell("the picture on the screen is in " + std::filesystem::path(written).filename().string());
      return;
    }
    lastScreen_ = {number, fileName, ""};
    screenWritten_ = std::async(std::launch::async, [this, fileName, width, height, row] {
      lastScreen_.written = Write(fileName, width, height, row, "the picture on the screen is in ");
    });
  };
#else
  (void)program, (void)seed;
#endif
}

FinePictures::~FinePictures() {
  output_ = toolkit::FineOutput{};
  if (screenWritten_.valid()) screenWritten_.wait();
}

std::string FinePictures::Write(const std::string& name, int32_t width, int32_t height,
                               const toolkit::FineRowFunction& row, std::string_view told) {
  std::string error;
  const std::string written = WriteFinePng(folder_, name, width, height, row, &error);
  if (written.empty()) {
    Tell("could not save " + name + ": " + error);
    return {};
  }
  if (!told.empty()) Tell(std::string(told) + std::filesystem::path(written).filename().string());
  return written;
}

}  // namespace shell
