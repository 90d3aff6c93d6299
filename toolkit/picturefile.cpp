#include "toolkit/picturefile.h"

#include "toolkit/dos.h"
#include "toolkit/random.h"
#include "toolkit/run.h"

namespace toolkit {

namespace {

// One compact table of header fields: offset, width in bytes and value (0 for the size-dependent ones).
struct HeaderField {
  int offset;
  int size;
  uint32_t value;
};
enum : int { kFileSize = 2, kWidth = 18, kHeight = 22 };
constexpr HeaderField kHeaderFields[] = {
    {0, 2, 0x4D42},      // signature "BM"
    {kFileSize, 4, 0},   // file size: 54 + width * height * 3
    {6, 2, 0},           // reserved
    {8, 2, 0},           // reserved
    {10, 4, 54},         // offset of the pixel data
    {14, 4, 40},         // size of the information header
    {kWidth, 4, 0},      // width in pixels
    {kHeight, 4, 0},     // height in pixels, positive: rows run bottom-up
    {26, 2, 1},          // colour planes
    {28, 2, 24},         // bits per pixel
    {30, 4, 0},          // compression: none
    {34, 4, 0},          // size of the pixel data: may be 0 when uncompressed
    {38, 4, 0},          // horizontal resolution
    {42, 4, 0},          // vertical resolution
    {46, 4, 0},          // palette colours used
    {50, 4, 0},          // important colours
};

constexpr int kMostSuffixes = 9999;

void Complain(const std::string& text) {
  const std::string line = text + "\n";
  dos::WriteFile(dos::kStandardError, reinterpret_cast<const uint8_t*>(line.data()),
                 static_cast<uint16_t>(line.size()));
}

void NoteWriteFailure(uint16_t written, uint16_t wanted) {
  OpenPicture& picture = State().picture;
  if (written == wanted || picture.failed) return;
  picture.failed = true;
  picture.reason = "the disk is full";
}

// The open picture's file, through the DOS layer.
class DosFile final : public PictureSink {
 public:
  bool Write(const uint8_t* bytes, uint16_t count) override {
    OpenPicture& picture = State().picture;
    if (picture.handle == dos::kNoFile || picture.failed) return false;
    NoteWriteFailure(dos::WriteFile(picture.handle, bytes, count), count);
    return !picture.failed;
  }
};

}  // namespace

std::array<uint8_t, kPictureHeaderBytes> PictureHeader(int32_t width, int32_t height) {
  std::array<uint8_t, kPictureHeaderBytes> header{};
  for (const HeaderField& field : kHeaderFields) {
    uint32_t value = field.value;
    if (field.offset == kFileSize) value = static_cast<uint32_t>(54 + width * height * 3);
    if (field.offset == kWidth) value = static_cast<uint32_t>(width);
    if (field.offset == kHeight) value = static_cast<uint32_t>(height);
    for (int i = 0; i < field.size; ++i) header[field.offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  return header;
}

bool WritePictureHeader(PictureSink& sink, int32_t width, int32_t height) {
  const auto header = PictureHeader(width, height);
  return sink.Write(header.data(), kPictureHeaderBytes);
}

bool WritePictureRow(PictureSink& sink, const uint8_t* row, uint16_t bytes) { return sink.Write(row, bytes); }

bool WritePicture(PictureSink& sink, const uint8_t* topDownRows, int32_t width, int32_t height) {
  const auto rowBytes = static_cast<uint16_t>(width * 3);
  bool whole = WritePictureHeader(sink, width, height);
  for (int32_t y = height - 1; y >= 0 && whole; --y) {
    whole = WritePictureRow(sink, topDownRows + static_cast<std::ptrdiff_t>(y) * rowBytes, rowBytes);
  }
  return whole;
}

void MakePictureName(std::string_view prefix, int count) {
  std::string& pictureName = State().pictureName;
  pictureName = prefix;
  for (int i = 0; i < count; ++i) pictureName.push_back(static_cast<char>(Random(24) + 65));
}

namespace {

std::string SuffixedName(int suffix) {
  const std::string& pictureName = State().pictureName;
  return suffix == 1 ? pictureName + ".BMP" : pictureName + "-" + std::to_string(suffix) + ".BMP";
}

void Fail(std::string reason) {
  OpenPicture& picture = State().picture;
  if (picture.failed) return;
  picture.failed = true;
  picture.reason = std::move(reason);
}

// Makes the open landscape's name its own at once, so that the face can show it while it is drawn (it
// appears on the disk only once whole): when someone took the name since the create, it moves on, still
// unnamed, to the next free suffix, which the picture must know to delete it by name when it is interrupted.
void GiveName() {
  OpenPicture& picture = State().picture;
  uint16_t error = 0;
  while (!dos::CommitFile(picture.handle, &error)) {
    if (error != dos::kFileExists) {
      // The last bytes reach the disk only here, so a full disk may show itself only now.
      return Fail(std::string(dos::ErrorText(error)));
    }
    bool moved = false;
    while (!moved && picture.suffix < kMostSuffixes) {
      const std::string next = SuffixedName(++picture.suffix);
      moved = dos::RenameFile(picture.fileName, next, &error);
      if (moved) picture.fileName = next;
      if (!moved && error != dos::kFileExists) return Fail(std::string(dos::ErrorText(error)));
    }
    if (!moved) return Fail("every suffixed name is taken");
  }
  picture.named = true;
}

}  // namespace

void CreatePicture(int32_t width, int32_t height, PictureNaming naming) {
  OpenPicture& picture = State().picture;
  picture = OpenPicture{};
  uint16_t error = 0;
  for (int suffix = 1; suffix <= kMostSuffixes; ++suffix) {
    const std::string fileName = SuffixedName(suffix);
    bool exists = false;
    picture.handle = dos::CreateNewFile(fileName, &exists, &error);
    if (exists) continue;
    picture.fileName = fileName;
    picture.suffix = suffix;
    break;
  }
  if (picture.handle == dos::kNoFile) {
    picture.failed = true;
    picture.reason = picture.fileName.empty() ? "every suffixed name is taken" : std::string(dos::ErrorText(error));
    if (picture.fileName.empty()) picture.fileName = State().pictureName + ".BMP";
    return;
  }
  DosFile file;
  WritePictureHeader(file, width, height);
  if (naming == PictureNaming::kWhileDrawn && !picture.failed) GiveName();
}

void WritePictureRow(const uint8_t* row, uint16_t bytes) {
  DosFile file;
  WritePictureRow(file, row, bytes);
}

void WritePicturePixel(uint8_t blue, uint8_t green, uint8_t red) {
  OpenPicture& picture = State().picture;
  if (picture.handle == dos::kNoFile || picture.failed) return;
  NoteWriteFailure(dos::WriteThreeSingleBytes(picture.handle, blue, green, red), 3);
}

void WritePicturePixels(const uint8_t* rgb, uint16_t pixels) {
  OpenPicture& picture = State().picture;
  if (picture.handle == dos::kNoFile || picture.failed) return;
  NoteWriteFailure(dos::WritePixelsAsSingleBytes(picture.handle, rgb, pixels), static_cast<uint16_t>(3 * pixels));
}

void ClosePicture() {
  ToolkitState& toolkitState = State();
  OpenPicture& picture = toolkitState.picture;
  if (picture.handle != dos::kNoFile) {
    // A picture named once whole gets its name from DOS after the close, once it is on the disk, while the
    // program goes on; a name taken by then sends it to the next free suffix.
    uint16_t error = 0;
    if (!dos::CloseFile(picture.handle, &error)) {
      // A write that fell short was taken for a full disk; the close tells what it was.
      if (picture.failed && error != dos::kDiskFull) picture.reason = std::string(dos::ErrorText(error));
      Fail(std::string(dos::ErrorText(error)));
    }
    picture.handle = dos::kNoFile;
    // Only a landscape that had its name while drawn leaves anything behind; an unnamed one is gone with its
    // handle, and its name may be someone else's file by now.
    if (picture.failed && picture.named) dos::DeleteFile(picture.fileName);
  }
  if (!picture.failed && !picture.fileName.empty()) {
    toolkitState.keptShown = toolkitState.picturesShown;
    toolkitState.keptFileName = picture.fileName;
    if (toolkitState.pictureKept) toolkitState.pictureKept();
  }
  if (picture.failed) {
    Complain("could not save " + picture.fileName + ": " + picture.reason);
    picture.fileName.clear();
    picture.failed = false;
  }
}

void DeleteUnfinishedPicture() {
  OpenPicture& picture = State().picture;
  if (picture.fileName.empty()) return;
  ToolkitState& toolkitState = State();
  if (toolkitState.keptFileName == picture.fileName) toolkitState.keptShown = 0;
  if (picture.suffix > 1) {
    // The suffixed name does not fit a file control block; the plain name belongs to an older picture.
    dos::DeleteFile(picture.fileName);
  } else {
    dos::DeleteByFcb(dos::MakeFileControlBlock(State().pictureName, "BMP"));
  }
  picture.fileName.clear();
}

}  // namespace toolkit
