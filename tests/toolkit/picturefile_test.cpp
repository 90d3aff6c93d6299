/*
 * Checks the bitmap files the toolkit writes: header, random name, the ways of writing pixels and
 * rows, the deletion of an unfinished picture and the writer core. A picture's name is taken from
 * State().pictureName, set by MakePictureName or by the test itself; CreatePicture, the writes
 * from the bottom row up and ClosePicture then follow in that order. EmulatedPc records the DOS
 * calls with their registers, so the tests can count the writes and compare handles. A file's
 * contents are read from its folder only after WaitForFiles.
 */
#include "toolkit/toolkit_state.h"
#include "toolkit/picturefile.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/emulated_pc.h"
#include "toolkit/random.h"

namespace {

using testing_support::EmulatedPc;
using testing_support::ReadFile;

// Starts at the highest byte and shifts down to the lowest: bytes 36 10 0E 00 in hexadecimal give
// 0x000E1036 = 921654. The caller keeps offset + size within bytes and size at 4 or less.
uint32_t LittleEndian(const std::vector<uint8_t>& bytes, std::size_t offset, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
  return value;
}

TEST(PictureHeader, FieldsOfTheScreenAndTheTileSizes) {
  struct Field {
    std::size_t offset;
    int size;
    uint32_t screen, tile;
  };
  // The fields cover all 54 bytes without a gap. The file sizes are 54 plus three bytes a pixel:
  // 640 x 480 x 3 + 54 = 921654 and 64 x 64 x 3 + 54 = 12342. 0x4D42 is "BM" read as a
  // little-endian word.
  const Field fields[] = {
      {0, 2, 0x4D42, 0x4D42}, {2, 4, 921654, 12342}, {6, 2, 0, 0},   {8, 2, 0, 0},   {10, 4, 54, 54},
      {14, 4, 40, 40},        {18, 4, 640, 64},      {22, 4, 480, 64}, {26, 2, 1, 1}, {28, 2, 24, 24},
      {30, 4, 0, 0},          {34, 4, 0, 0},         {38, 4, 0, 0},  {42, 4, 0, 0},  {46, 4, 0, 0},
      {50, 4, 0, 0},
  };
  const auto screenArray = toolkit::PictureHeader(640, 480), tileArray = toolkit::PictureHeader(64, 64);
  const std::vector<uint8_t> screen(screenArray.begin(), screenArray.end()), tile(tileArray.begin(), tileArray.end());
  for (const Field& field : fields) {
    EXPECT_EQ(LittleEndian(screen, field.offset, field.size), field.screen) << "640x480, offset " << field.offset;
    EXPECT_EQ(LittleEndian(tile, field.offset, field.size), field.tile) << "64x64, offset " << field.offset;
  }
}

TEST(MakePictureName, PrefixThenOneLetterADrawFromAToX) {
  struct Case {
    uint32_t seed;
    const char* prefix;
    int letters;
    const char* name;  // worked out apart from this code
  };
  // Prefix and letters make 8 characters, the longest base name DOS takes. From seed 0 the
  // generator steps to 1 and then to 134775814; scaled to 24 both give 0, hence the "AA" after
  // "MEG".
  const Case cases[] = {
      {0, "MEG", 5, "MEGAAUEG"},
      {0x2468ACE0, "PIC2", 4, "PIC2CPIN"},
      {7, "sma", 5, "smaFUGQB"},
      {0xFFFFFFFF, "Pic", 5, "PicXEMDU"},
  };
  for (const Case& c : cases) {
    toolkit::State().randomSeed = c.seed;
    toolkit::MakePictureName(c.prefix, c.letters);
    EXPECT_EQ(toolkit::State().pictureName, c.name);
    // Takes the same number of draws by hand to learn where the seed should end. The seed is put
    // back before each run, since every draw moves it.
    toolkit::State().randomSeed = c.seed;
    for (int i = 0; i < c.letters; ++i) toolkit::Random(24);
    const uint32_t seedAfterLetters = toolkit::State().randomSeed;
    toolkit::State().randomSeed = c.seed;
    toolkit::MakePictureName(c.prefix, c.letters);
    EXPECT_EQ(toolkit::State().randomSeed, seedAfterLetters) << c.name << ": one draw a letter and no more";
  }

  std::set<char> letters;
  toolkit::State().randomSeed = 99;
  // 2500 letters from a fixed seed, so the outcome is the same on every run. The set sorts them,
  // and the comparison shows both that A to X all occur and that nothing else does.
  for (int i = 0; i < 500; ++i) {
    toolkit::MakePictureName("MEG", 5);
    ASSERT_EQ(toolkit::State().pictureName.size(), 8u);
    letters.insert(toolkit::State().pictureName.begin() + 3, toolkit::State().pictureName.end());
  }
  EXPECT_EQ(std::string(letters.begin(), letters.end()), "ABCDEFGHIJKLMNOPQRSTUVWX");
}

// A picture in which every pixel differs from every other, so a flipped row order, a mirror or swapped
// channels cannot pass.
struct Rgb {
  uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};
// Red and green carry the low bytes of x and y, and blue the bits above them: x >> 8 in bits 0 and
// 1, y >> 8 from bit 2. Pixel (639, 479) is 127, 223, 0x86. Without blue, x = 0 and x = 256 would
// look alike.
Rgb Source(int x, int y) {
  return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(0x80 | (x >> 8) | ((y >> 8) << 2))};
}

// Returns what the command prints to standard output. If it cannot be started the result is empty,
// which then fails the caller's comparison; the exit status is not looked at.
std::string CommandOutput(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

TEST(PictureFile, PixelFormPictureIsReadBackAsDrawnByAnImageReader) {
  const std::string identify = IDENTIFY_PROGRAM;
  ASSERT_EQ(identify.find("NOTFOUND"), std::string::npos) << "ImageMagick's identify is missing (scripts/deps)";
  EmulatedPc pc;
  toolkit::State().pictureName = "MEGTESTS";
  toolkit::CreatePicture(640, 480);
  // Bitmap rows are stored from the bottom up, so the last row is written first.
  for (int y = 479; y >= 0; --y) {
    // The left half a pixel at a time, the right half as one row of pixels.
    std::vector<uint8_t> right;
    for (int x = 0; x < 640; ++x) {
      const Rgb pixel = Source(x, y);
      if (x < 320) {
        // The channel order differs between the two forms: this one takes blue, green, red, while
        // the row of pixels below holds red, green, blue.
        toolkit::WritePicturePixel(pixel.blue, pixel.green, pixel.red);
      } else {
        right.insert(right.end(), {pixel.red, pixel.green, pixel.blue});
      }
    }
    // The count is in pixels: 320 of them are 960 bytes.
    toolkit::WritePicturePixels(right.data(), 320);
  }
  toolkit::ClosePicture();
  pc.machine().WaitForFiles();

  int singleByteWrites = 0;
  // Function 40h of interrupt 21h writes CX bytes. Both forms must put out one byte a call, which
  // makes 640 x 480 x 3 = 921600 such calls; the header is not among them.
  for (const pc::Registers& r : pc.Calls(0x21, 0x40)) singleByteWrites += r.cx == 1;
  EXPECT_EQ(singleByteWrites, 921600);

  const auto path = pc.folder() / "MEGTESTS.BMP";
  const std::vector<uint8_t> file = ReadFile(path);
  ASSERT_EQ(file.size(), 921654u);
  EXPECT_EQ(LittleEndian(file, 2, 4), 921654u);
  const auto header = toolkit::PictureHeader(640, 480);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
  // The file holds blue, green, red, so red is the third byte.
  auto pixelAt = [&file](std::size_t offset) { return Rgb{file[offset + 2], file[offset + 1], file[offset]}; };
  EXPECT_EQ(pixelAt(54), Source(0, 479)) << "the file starts with the bottom-left pixel";
  EXPECT_EQ(pixelAt(file.size() - 3), Source(639, 0)) << "and ends with the top-right one";

  // The reader's own idea of the picture: a 640x480 Windows bitmap with three 8-bit channels, top-left first.
  const std::string quoted = "'" + path.string() + "'";
  EXPECT_EQ(CommandOutput(identify + " -format '%m %w %h %z %[channels]' " + quoted), "BMP3 640 480 8 srgb");
  struct Point {
    int x, y;
  };
  // The four corners show a flip or a mirror. The inner point lies past 255 both ways, so blue's
  // bits for x and y are both set: 0x80 + 1 + 4 = 133.
  for (const Point point : {Point{0, 0}, Point{639, 479}, Point{639, 0}, Point{0, 479}, Point{300, 257}}) {
    std::string format;
    for (const char channel : {'r', 'g', 'b'}) {
      // The reader gives a channel as a fraction of 1. Adding 0.5 before int() keeps a value a
      // hair under a whole number from being cut to the one below. Each number is followed by a
      // space, as in the expected text.
      format += "%[fx:int(255*p{" + std::to_string(point.x) + "," + std::to_string(point.y) + "}." + channel +
                "+0.5)] ";
    }
    const Rgb expected = Source(point.x, point.y);
    EXPECT_EQ(CommandOutput(identify + " -format '" + format + "' " + quoted),
              std::to_string(expected.red) + " " + std::to_string(expected.green) + " " +
                  std::to_string(expected.blue) + " ")
        << "pixel " << point.x << "," << point.y;
  }
}

TEST(PictureFile, RowFormWritesTheHeaderThenOneWriteARow) {
  EmulatedPc pc;
  toolkit::State().pictureName = "PIC2ROWS";
  toolkit::CreatePicture(640, 480, toolkit::PictureNaming::kWhileDrawn);
  std::vector<uint8_t> expected(toolkit::kPictureHeaderBytes);
  const auto header = toolkit::PictureHeader(640, 480);
  std::copy(header.begin(), header.end(), expected.begin());
  std::vector<uint8_t> row(1920);
  for (int y = 479; y >= 0; --y) {
    for (int x = 0; x < 640; ++x) {
      const Rgb pixel = Source(x, y);
      // The row is handed over in the file's own order, blue first, and the expected file is built
      // from the same bytes unchanged.
      row[3 * x] = pixel.blue;
      row[3 * x + 1] = pixel.green;
      row[3 * x + 2] = pixel.red;
    }
    toolkit::WritePictureRow(row.data(), 1920);
    expected.insert(expected.end(), row.begin(), row.end());
  }
  toolkit::ClosePicture();

  const auto writes = pc.Calls(0x21, 0x40);
  // One write for the header and 480 for the rows.
  ASSERT_EQ(writes.size(), 481u);
  EXPECT_EQ(writes[0].cx, 54);
  for (std::size_t i = 1; i < writes.size(); ++i) {
    ASSERT_EQ(writes[i].cx, 1920) << "write " << i;
    // BX is the file handle: all the writes, and the single close (function 3Eh) below, must use
    // the same one.
    ASSERT_EQ(writes[i].bx, writes[0].bx) << "write " << i;
  }
  const auto closes = pc.Calls(0x21, 0x3E);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].bx, writes[0].bx);
  pc.machine().WaitForFiles();
  EXPECT_EQ(ReadFile(pc.folder() / "PIC2ROWS.BMP"), expected);
}

TEST(PictureFile, UnfinishedPictureIsDeletedThroughAnUnopenedFileControlBlock) {
  EmulatedPc pc;
  // The seed that gives PIC2CPIN in the name test, so the block expected below is known
  // beforehand.
  toolkit::State().randomSeed = 0x2468ACE0;
  toolkit::MakePictureName("PIC2", 4);
  ASSERT_EQ(toolkit::State().pictureName, "PIC2CPIN");
  toolkit::CreatePicture(640, 480, toolkit::PictureNaming::kWhileDrawn);
  const std::vector<uint8_t> row(1920, 0x5A);
  // Three rows of 480, so the picture is unfinished when it is closed.
  for (int y = 0; y < 3; ++y) toolkit::WritePictureRow(row.data(), 1920);
  toolkit::ClosePicture();

  // Counted after the close, so that only calls made by the delete are added.
  const std::size_t callsBefore = pc.machine().calls().size();
  toolkit::DeleteUnfinishedPicture();
  const auto& calls = pc.machine().calls();
  ASSERT_EQ(calls.size(), callsBefore + 1) << "one call: the delete";
  const pc::Registers& r = calls.back().in;
  EXPECT_EQ(calls.back().number, 0x21);
  // Function 13h deletes the file named by a file control block at DS:DX.
  EXPECT_EQ(r.ah(), 0x13);

  // Nothing ran after the call, so the block is still where DS:DX pointed.
  const auto& memory = pc.machine().conventionalMemory();
  // A real-mode address is the segment times 16 plus the offset: 1234:0010 is 0x12350.
  const std::size_t base = (static_cast<std::size_t>(r.ds) << 4) + r.dx;
  const std::vector<uint8_t> block(memory.begin() + static_cast<std::ptrdiff_t>(base),
                                   memory.begin() + static_cast<std::ptrdiff_t>(base + 37));
  // An unopened block is 37 bytes: the drive, eight characters of name, three of extension with no
  // dot between them, and the rest, here zero.
  std::vector<uint8_t> expected(37, 0);  // drive 0, the current one
  const std::string name = "PIC2CPINBMP";
  std::copy(name.begin(), name.end(), expected.begin() + 1);
  EXPECT_EQ(block, expected);
  EXPECT_FALSE(std::filesystem::exists(pc.folder() / "PIC2CPIN.BMP"));
}

}  // namespace

namespace {

// The writer core the screenshot shares, into memory: the header, then the rows from the last up.
TEST(PictureFile, WriterCoreTurnsTopDownRowsIntoTheFilesOrder) {
  // Keeps the size of each write as well as the bytes, so the test can tell one write a row from
  // the same bytes cut up differently.
  struct Memory : toolkit::PictureSink {
    bool Write(const uint8_t* bytes, uint16_t count) override {
      writes.push_back(count);
      data.insert(data.end(), bytes, bytes + count);
      return true;
    }
    std::vector<uint16_t> writes;
    std::vector<uint8_t> data;
  } memory;
  std::vector<uint8_t> rows(2 * 3 * 3);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i);  // row y holds 6y..6y+5

  EXPECT_TRUE(toolkit::WritePicture(memory, rows.data(), 2, 3));

  const auto header = toolkit::PictureHeader(2, 3);
  std::vector<uint8_t> expected(header.begin(), header.end());
  // The rows come out as bytes 12 to 17, 6 to 11, then 0 to 5: their order is turned round while
  // the bytes within a row stay as they were.
  for (const int y : {2, 1, 0}) {
    for (int i = 0; i < 6; ++i) expected.push_back(static_cast<uint8_t>(6 * y + i));
  }
  EXPECT_EQ(memory.data, expected);
  EXPECT_EQ(memory.writes, (std::vector<uint16_t>{54, 6, 6, 6}));
}

}  // namespace
