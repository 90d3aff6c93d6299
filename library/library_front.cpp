#include "library/library_front.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "library/picture_pixels.h"
#include "shell/fine_pictures.h"
#include "toolkit/fast/fine_rows.h"
#ifdef PICTUREGEN_PNG
#include "pc/dos/png_rows.h"
#endif

namespace library {

namespace {

// Tells the front of every file the machine names in the folder.
class LibraryFace final : public pc::Face {
 public:
  explicit LibraryFace(LibraryFront& front) : front_(front) {}
  void Attach(pc::Machine& machine) override { front_.Attached(machine); }
  void FileChanged(pc::FileChange change, std::string_view name) override {
    if (change == pc::FileChange::kCompleted) front_.FileNamed(std::string(name));
    if (change == pc::FileChange::kDeleted) front_.FileLeft(std::string(name));
  }

 private:
  LibraryFront& front_;
};

// In one read of the size the file has: a byte at a time through a stream costs a fifth of a picture.
std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::vector<uint8_t> bytes;
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return bytes;
  struct stat status;
  if (fstat(descriptor, &status) == 0 && status.st_size > 0) {
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = read(descriptor, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
  }
  close(descriptor);
  return bytes;
}

// The fine picture's rows, computed on every core as the command line computes them for its file.
Pixels ComputeFine(int32_t width, int32_t height, const toolkit::FineRowFunction& row) {
  Pixels fine{width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  toolkit::RowsInOrder(
      height, width * 3, [&row](int32_t y, uint8_t* rgb) { row(y, rgb); },
      [&fine, rowBytes](int32_t y, const uint8_t* rgb) {
        std::memcpy(fine.rgb.data() + rowBytes * y, rgb, rowBytes);
        return true;
      });
  return fine;
}

toolkit::FineRowFunction RowsOf(const Pixels& pixels) {
  return [&pixels](int32_t y, uint8_t* rgb) {
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * 3;
    std::memcpy(rgb, pixels.rgb.data() + rowBytes * y, rowBytes);
  };
}

#ifdef PICTUREGEN_PNG
// The PNG file the command line would write, in memory: the same encoder on the same rows.
std::vector<uint8_t> PngOf(const Pixels& pixels) {
  std::vector<uint8_t> png;
  pc::PngRows rows(pixels.width, pixels.height, [&png](const uint8_t* bytes, std::size_t count) {
    png.insert(png.end(), bytes, bytes + count);
    return true;
  });
  const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * 3;
  for (int32_t y = 0; y < pixels.height; ++y) rows.Row(pixels.rgb.data() + rowBytes * y);
  rows.Finish();
  return png;
}
#endif

}  // namespace

std::unique_ptr<pc::Face> LibraryFront::MakeFace(const shell::Program&, const shell::Settings&, uint32_t seed,
                                                 std::string*) {
  seed_ = seed;
  return std::make_unique<LibraryFace>(*this);
}

void LibraryFront::Configure(pc::MachineConfig& config) {
  // The start-up lines are the programs' console, no concern of a caller's standard output.
  config.consoleOutput = [](std::string_view) {};
}

void LibraryFront::OfferFinePicture(const std::string& keptName, int32_t width, int32_t height,
                                    const toolkit::FineRowFunction& row) {
  Fine fine{keptName, ComputeFine(width, height, row), shell::FinePictureName(keptName, options_.scale), {}};
  if (!options_.scratch) {
    std::string error;
    const std::string written = shell::WriteFinePng(options_.folder, fine.name, width, height, RowsOf(fine.pixels),
                                                    &error);
    if (written.empty()) {
      problems_.push_back("could not save " + fine.name + ": " + error);
      ++failed_;
    } else {
      fine.name = std::filesystem::path(written).filename().string();
      if (options_.fileBytes) fine.file = ReadWhole(written);
    }
  } else if (options_.fileBytes) {
#ifdef PICTUREGEN_PNG
    fine.file = PngOf(fine.pixels);
#endif
  }
  fines_.push_back(std::move(fine));
}

std::optional<LibraryFront::Fine> LibraryFront::TakeFine(const std::string& named) {
  for (auto it = fines_.begin(); it != fines_.end(); ++it) {
    if (it->keptName != named && it->keptName != lastLeft_) continue;
    // Those before it were made for pictures the disk did not take.
    Fine fine = std::move(*it);
    fines_.erase(fines_.begin(), it + 1);
    return fine;
  }
  return std::nullopt;
}

void LibraryFront::FileNamed(const std::string& name) {
  if (sinkError_) return;
  const std::string path = options_.folder + "/" + name;
  Picture picture;
  picture.name = name;
  picture.seed = seed_;
  picture.number = ++numbered_;
  std::vector<uint8_t> bytes = ReadWhole(path);
  if (!PixelsOfFile(bytes, &picture.pixels)) {
    problems_.push_back("could not read back " + name);
    ++failed_;
    return;
  }
  // The name stays taken in the run's own folder, as it would in the caller's, so that a second picture of the
  // same name gets the suffix the command line gives it; its bytes are not needed any more.
  if (options_.scratch) (void)truncate(path.c_str(), 0);
  if (options_.fileBytes) picture.file = std::move(bytes);
  if (std::optional<Fine> fine = TakeFine(name)) {
    picture.fine = std::move(fine->pixels);
    picture.fineName = std::move(fine->name);
    picture.fineFile = std::move(fine->file);
  }
  lastLeft_.clear();
  try {
    sink_.Take(std::move(picture));
  } catch (...) {
    // Ended as a person's request to quit ends it; the caller hears of the error once the run is over.
    sinkError_ = std::current_exception();
    if (machine_) machine_->RequestQuit();
  }
}

}  // namespace library
