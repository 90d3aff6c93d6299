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

std::string WriteFinePng(const std::string& folder, const std::string& fileName, int32_t width, int32_t height,
                         const toolkit::FineRowFunction& row, std::string* error) {
#ifdef PICTUREGEN_PNG
  std::string name = fileName;
  for (;;) {
    const std::string path = (std::filesystem::path(folder) / name).string();
    int reason = 0;
    if (auto file = pc::HostFile::Create(path, pc::Naming::kWhenWhole, &reason)) {
      pc::PngRows png(width, height, [&file](const uint8_t* bytes, std::size_t count) {
        return file->Write(bytes, count) == count;
      });
      toolkit::RowsInOrder(
          height, width * 3, [&row](int32_t y, uint8_t* rgb) { row(y, rgb); },
          [&png](int32_t, const uint8_t* rgb) { return png.Row(rgb); });
      // A file that failed is dropped unnamed with its handle.
      if (png.Finish() && file->Close()) return path;
      reason = file->nameTaken() ? EEXIST : file->error() != 0 ? file->error() : EIO;
    }
    if (reason != EEXIST) {
      *error = pc::DiskTrouble(reason, folder);
      return {};
    }
    name = pc::NextSuffixedName(name);
    if (name.empty()) {
      *error = "every suffixed name is taken";
      return {};
    }
  }
#else
  (void)folder, (void)fileName, (void)width, (void)height, (void)row;
  *error = "this build has no PNG support";
  return {};
#endif
}

}  // namespace shell
