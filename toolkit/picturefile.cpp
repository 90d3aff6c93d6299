#include "toolkit/picturefile.h"

#include "toolkit/dos.h"
#include "toolkit/random.h"

namespace toolkit {

std::string pictureName;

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

struct OpenPicture {
  int32_t handle = dos::kNoFile;
  std::string fileName;   // what was created on disk
  bool suffixed = false;  // the current name was taken, so fileName carries a suffix
  bool failed = false;
  std::string reason;
};

OpenPicture picture;

void Complain(const std::string& text) {
  const std::string line = text + "\n";
  dos::WriteFile(dos::kStandardError, reinterpret_cast<const uint8_t*>(line.data()),
                 static_cast<uint16_t>(line.size()));
}

void NoteWriteFailure(uint16_t written, uint16_t wanted) {
  if (written == wanted || picture.failed) return;
  picture.failed = true;
  picture.reason = "the disk is full";
}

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

void MakePictureName(std::string_view prefix, int count) {
  pictureName = prefix;
  for (int i = 0; i < count; ++i) pictureName.push_back(static_cast<char>(Random(24) + 65));
}

void CreatePicture(int32_t width, int32_t height) {
  picture = OpenPicture{};
  uint16_t error = 0;
  for (int suffix = 1; suffix <= kMostSuffixes; ++suffix) {
    const std::string fileName =
        suffix == 1 ? pictureName + ".BMP" : pictureName + "-" + std::to_string(suffix) + ".BMP";
    bool exists = false;
    picture.handle = dos::CreateNewFile(fileName, &exists, &error);
    if (exists) continue;
    picture.fileName = fileName;
    picture.suffixed = suffix > 1;
    break;
  }
  if (picture.handle == dos::kNoFile) {
    picture.failed = true;
    picture.reason = picture.fileName.empty() ? "every suffixed name is taken" : std::string(dos::ErrorText(error));
    if (picture.fileName.empty()) picture.fileName = pictureName + ".BMP";
    return;
  }
  const auto header = PictureHeader(width, height);
  NoteWriteFailure(dos::WriteFile(picture.handle, header.data(), kPictureHeaderBytes), kPictureHeaderBytes);
}

void WritePictureRow(const uint8_t* row, uint16_t bytes) {
  if (picture.handle == dos::kNoFile || picture.failed) return;
  NoteWriteFailure(dos::WriteFile(picture.handle, row, bytes), bytes);
}

void WritePictureByte(uint8_t value) {
  if (picture.handle == dos::kNoFile || picture.failed) return;
  NoteWriteFailure(dos::WriteFile(picture.handle, &value, 1), 1);
}

void WritePicturePixel(uint8_t blue, uint8_t green, uint8_t red) {
  if (picture.handle == dos::kNoFile || picture.failed) return;
  NoteWriteFailure(dos::WriteThreeSingleBytes(picture.handle, blue, green, red), 3);
}

void ClosePicture() {
  if (picture.handle != dos::kNoFile) {
    uint16_t error = 0;
    if (!dos::CloseFile(picture.handle, &error) && !picture.failed) {
      picture.failed = true;
      // The last bytes reach the disk only at the close, so a full disk may show itself only here.
      picture.reason = error == dos::kDiskFull ? dos::ErrorText(error) : "the file could not be completed";
    }
    picture.handle = dos::kNoFile;
    if (picture.failed) dos::DeleteFile(picture.fileName);
  }
  if (picture.failed) {
    Complain("could not save " + picture.fileName + ": " + picture.reason);
    picture.fileName.clear();
    picture.failed = false;
  }
}

void DeleteUnfinishedPicture() {
  if (picture.fileName.empty()) return;
  if (picture.suffixed) {
    // The suffixed name does not fit a file control block; the plain name belongs to an older picture.
    dos::DeleteFile(picture.fileName);
  } else {
    dos::DeleteByFcb(dos::MakeFileControlBlock(pictureName, "BMP"));
  }
  picture.fileName.clear();
}

void ResetPictureFile() {
  pictureName.clear();
  picture = OpenPicture{};
}

}  // namespace toolkit
