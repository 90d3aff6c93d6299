#include "shell/fine_pictures.h"

#include <cerrno>
#include <filesystem>

#include "pc/dos/disk_trouble.h"
#include "pc/dos/file_namer.h"
#include "pc/dos/host_file.h"
#include "toolkit/fast/fine_rows.h"
#ifdef PICTUREGEN_PNG
#include "pc/dos/png_rows.h"
#endif

namespace shell {

std::string FinePictureName(std::string_view keptName, int32_t scale) {
  const std::size_t dot = keptName.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? keptName : keptName.substr(0, dot);
  return std::string(stem) + "@" + std::to_string(scale) + "x.png";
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
#ifdef PICTUREGEN_PNG
  // A name to be given once whole; the folder itself stands for it until then.
  auto file = pc::HostFile::Create((std::filesystem::path(folder) / ".").string(), pc::Naming::kWhenWholeNamedLater,
                                   error);
  if (!file) return nullptr;
  pc::PngRows png(width, height, [&file](const uint8_t* bytes, std::size_t count) {
    return file->Write(bytes, count) == count;
  });
  toolkit::RowsInOrder(
      height, width * 3, [&row](int32_t y, uint8_t* rgb) { row(y, rgb); },
      [&png](int32_t, const uint8_t* rgb) { return png.Row(rgb); });
  // A file that failed is dropped unnamed with its handle.
  if (png.Finish() && file->FinishWriting()) return file;
  *error = file->error() != 0 ? file->error() : EIO;
  return nullptr;
#else
  (void)folder, (void)width, (void)height, (void)row;
  *error = ENOTSUP;
  return nullptr;
#endif
}

}  // namespace

std::string WriteFinePng(const std::string& folder, const std::string& fileName, int32_t width, int32_t height,
                         const toolkit::FineRowFunction& row, std::string* error) {
#ifdef PICTUREGEN_PNG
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
#else
  (void)folder, (void)fileName, (void)width, (void)height, (void)row;
  *error = "this build has no PNG support";
  return {};
#endif
}

namespace {

// The scale of the picture on the screen that the window's key writes, without --scale.
constexpr int32_t kDefaultScreenScale = 4;

}  // namespace

FinePictures::FinePictures(const Program& program, const Settings& settings, uint32_t seed, Front& front,
                           pc::Machine& machine)
    : machine_(machine), folder_(settings.pictures.value_or(".")) {
  // Named as the host named the kept picture, which is the program's name unless --name chose another.
  auto hostName = [this](std::string_view keptName) {
    const std::string& name = machine_.LastClosedName();
    return name.empty() ? std::string(keptName) : name;
  };
  if (settings.scale <= 1 && front.OfferedScale() > 1) {
    toolkit::fineOutput.keptScale = front.OfferedScale();
    toolkit::fineOutput.kept = [&front, hostName](std::string_view keptName, int32_t width, int32_t height,
                                                  const toolkit::FineRowFunction& row) {
      front.OfferFinePicture(hostName(keptName), width, height, row);
    };
  } else {
    toolkit::fineOutput.keptScale = settings.scale;
    toolkit::fineOutput.kept = [this, hostName, scale = settings.scale, verbose = settings.verbose](
                                   std::string_view keptName, int32_t width, int32_t height,
                                   const toolkit::FineRowFunction& row) {
      int error = 0;
      auto file = WriteUnnamedFinePng(folder_, width, height, row, &error);
      if (!file) {
        Tell("could not save " + FinePictureName(hostName(keptName), scale) + ": " + pc::DiskTrouble(error, folder_));
        ++failed_;
        return;
      }
      // Named after the kept picture's final name, once it has it: never alone, never beside another's.
      machine_.NameBesideLastClosed(std::move(file), "@" + std::to_string(scale) + "x.png",
                                    [this, verbose](const pc::FileNamer::Outcome& outcome) {
                                      if (outcome.named.empty()) {
                                        Tell("could not save " + outcome.closedAs + ": " +
                                             pc::DiskTrouble(outcome.error, folder_));
                                        ++failed_;
                                      } else if (verbose) {
                                        Tell("saved " + outcome.named);
                                      }
                                    });
    };
  }
#ifdef PICTUREGEN_PNG
  if (settings.headless) return;
  const int32_t screenScale = settings.scale > 1 ? settings.scale : kDefaultScreenScale;
  toolkit::fineOutput.screenScale = screenScale;
  toolkit::fineOutput.screen = [this, name = std::string(program.name), seed, screenScale](
                                   int32_t number, int32_t width, int32_t height,
                                   const toolkit::FineRowFunction& row) {
    // The rows own what they read, so the program goes on as they are computed; a second key waits for the first.
    if (screenWritten_.valid()) screenWritten_.wait();
    screenWritten_ = std::async(std::launch::async, [this, fileName = ScreenPictureName(name, seed, number, screenScale),
                                                     width, height, row] {
      Write(fileName, width, height, row, "the picture on the screen is in ");
    });
  };
#else
  (void)program, (void)seed;
#endif
}

FinePictures::~FinePictures() {
  toolkit::fineOutput = toolkit::FineOutput{};
  if (screenWritten_.valid()) screenWritten_.wait();
}

bool FinePictures::Write(const std::string& name, int32_t width, int32_t height, const toolkit::FineRowFunction& row,
                         std::string_view told) {
  std::string error;
  const std::string written = WriteFinePng(folder_, name, width, height, row, &error);
  if (written.empty()) {
    Tell("could not save " + name + ": " + error);
    return false;
  }
  if (!told.empty()) Tell(std::string(told) + std::filesystem::path(written).filename().string());
  return true;
}

}  // namespace shell
