// The inline answers to byte stores and one-byte writes must be indistinguishable from the machine's general
// ones: same bytes on disk and in video memory, same registers back, the face told of every row.

#include "pc/fast/hot_calls.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "pc/fast/pixel_copy.h"
#include "pc/platform.h"
#include "tests/support/headless_run.h"
#include "toolkit/dos.h"

namespace {

using testing_support::ReadFile;
using testing_support::ScratchFolder;

// A new file of the current directory, as the programs create their pictures.
int32_t CreateFile(const std::string& name) { return toolkit::dos::CreateNewFile(name, nullptr, nullptr); }

class RowCounter : public pc::Face {
 public:
  explicit RowCounter(int* rows) : rows_(rows) {}
  void RowStored() override { ++*rows_; }

 private:
  int* rows_;
};

struct Machine {
  explicit Machine(bool recordCalls, int* rows = nullptr)
      : machine(Config(recordCalls), rows ? std::make_unique<RowCounter>(rows) : nullptr), scope(machine) {}

  pc::MachineConfig Config(bool recordCalls) {
    pc::MachineConfig config;
    config.currentDirectory = folder.path().string();
    config.recordCalls = recordCalls;
    return config;
  }

  ScratchFolder folder;
  pc::Machine machine;
  pc::MachineScope scope;
};

void SetVideo(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
  pc::Registers r;
  r.ax = ax;
  r.bx = bx;
  r.dx = dx;
  pc::Intr(0x10, r);
}

// A file of one-byte writes, alone, three at a time and a row of pixels at a time, long enough to fill the
// host buffer many times (its size is no multiple of three), with larger writes between. Also the byte the
// scratch buffer is left with.
std::pair<std::vector<uint8_t>, uint8_t> WriteMixedFile(bool recordCalls) {
  Machine pc(recordCalls);
  const int32_t handle = CreateFile("MIXED.BMP");
  EXPECT_EQ(handle, pc::kFirstFileHandle);
  const uint8_t block[54] = {'B', 'M', 7};
  std::vector<uint8_t> row(3 * 700);
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 5 + i / 7);
  for (int i = 0; i < 600'000; ++i) {
    const auto byte = static_cast<uint8_t>(i * 7 + i / 251);
    if (i % 1000 == 999) {
      const auto pixels = static_cast<uint16_t>(i / 1000 % 700);
      EXPECT_EQ(toolkit::dos::WritePixelsAsSingleBytes(handle, row.data() + i % 3, pixels), 3 * pixels) << i;
    } else if (i % 2) {
      EXPECT_EQ(toolkit::dos::WriteFile(handle, &byte, 1), 1) << i;
    } else {
      EXPECT_EQ(toolkit::dos::WriteThreeSingleBytes(handle, byte, static_cast<uint8_t>(byte + 1), 0xEE), 3) << i;
    }
    if (i % 100'000 == 0) {
      EXPECT_EQ(toolkit::dos::WriteFile(handle, block, sizeof block), sizeof block);
    }
  }
  // Ending with a row: the buffer holds the red byte of its last pixel.
  const uint8_t lastRow[6] = {9, 8, 7, 0x3D, 5, 4};
  EXPECT_EQ(toolkit::dos::WritePixelsAsSingleBytes(handle, lastRow, 2), 6);
  EXPECT_EQ(pc::PeekByte(pc::ScratchBuffer().segment, pc::ScratchBuffer().offset), 0x3D);
  const uint8_t last = 0x3C;
  EXPECT_EQ(toolkit::dos::WriteThreeSingleBytes(handle, 1, 2, last), 3);
  EXPECT_TRUE(toolkit::dos::CloseFile(handle));
  pc.machine.WaitForFiles();
  const pc::FarPointer scratch = pc::ScratchBuffer();
  return {ReadFile(pc.folder.path() / "MIXED.BMP"), pc::PeekByte(scratch.segment, scratch.offset)};
}

TEST(HotCalls, OneByteWritesGiveTheSameFileAsTheGeneralWay) {
  const auto general = WriteMixedFile(true);
  std::size_t rowBytes = 0;
  for (int i = 999; i < 600'000; i += 1000) rowBytes += 3 * (i / 1000 % 700);
  // 600 rows in place of one-byte writes, 299,400 one-byte and 300,000 three-byte writes, the ends
  ASSERT_EQ(general.first.size(), 299'400u + 3 * 300'000 + rowBytes + 3 + 6 * 54 + 6);
  EXPECT_EQ(general.second, 0x3C);
  EXPECT_EQ(WriteMixedFile(false), general);
}

// A disk that fills up takes the general way: the three writes stop at the first byte it does not take, and
// a row of pixels at the first byte of its pixels that it does not take. Unrecorded, the fast path takes its
// bytes from the same room and stops where the general way would.
TEST(HotCalls, SingleBytesStopAtTheFirstThatTheDiskRefuses) {
  struct Run {
    uint16_t taken = 0;
    std::size_t calls = 0;
    std::vector<uint8_t> file;
  };
  auto write = [](uint64_t room, int pixels, bool rowForm, bool recordCalls = true) {
    ScratchFolder folder;
    pc::MachineConfig config;
    config.currentDirectory = folder.path().string();
    config.diskFreeBytes = room;
    config.recordCalls = recordCalls;
    Run run;
    {
      pc::Machine machine(std::move(config), nullptr);
      pc::MachineScope scope(machine);
      const int32_t handle = CreateFile("FULL.BMP");
      const std::size_t before = machine.calls().size();
      std::vector<uint8_t> rgb(3 * static_cast<std::size_t>(pixels));
      for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i + 1);
      if (rowForm) {
        run.taken = toolkit::dos::WritePixelsAsSingleBytes(handle, rgb.data(), static_cast<uint16_t>(pixels));
      } else {
        for (int x = 0; x < pixels; ++x) {
          const uint16_t taken = toolkit::dos::WriteThreeSingleBytes(handle, rgb[3 * x + 2], rgb[3 * x + 1], rgb[3 * x]);
          run.taken = static_cast<uint16_t>(run.taken + taken);
          if (taken < 3) break;
        }
      }
      run.calls = machine.calls().size() - before;
      // What the disk has left: the same, whichever way the bytes went.
      const uint8_t more[] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
      run.taken = static_cast<uint16_t>(run.taken + toolkit::dos::WriteFile(handle, more, sizeof more));
      toolkit::dos::CloseFile(handle);
    }
    run.file = ReadFile(folder.path() / "FULL.BMP");
    return run;
  };
  for (const uint64_t room : {0u, 1u, 2u, 3u, 4u, 1000u}) {
    const Run three = write(room, 1, false);
    EXPECT_EQ(three.taken, std::min<uint64_t>(room, 3 + 5)) << room;  // the pixel, then the five bytes more
    EXPECT_EQ(three.calls, std::min<uint64_t>(room + 1, 3)) << room;
    for (const int pixels : {1, 2, 640}) {
      const Run plain = write(room, pixels, false), row = write(room, pixels, true);
      EXPECT_EQ(row.taken, plain.taken) << room << " bytes free, " << pixels << " pixels";
      EXPECT_EQ(row.calls, plain.calls) << room << " bytes free, " << pixels << " pixels";
      EXPECT_EQ(row.file, plain.file) << room << " bytes free, " << pixels << " pixels";
      for (const bool rowForm : {false, true}) {
        const Run fast = write(room, pixels, rowForm, false);
        EXPECT_EQ(fast.taken, plain.taken) << room << " bytes free, " << pixels << " pixels, fast";
        EXPECT_EQ(fast.file, plain.file) << room << " bytes free, " << pixels << " pixels, fast";
      }
    }
  }
}

TEST(HotCalls, FilesTakeTheLowestFreeHandleAndClosedOnesRefuseWrites) {
  for (const bool recordCalls : {false, true}) {
    Machine pc(recordCalls);
    const int32_t first = CreateFile("A.BMP");
    const int32_t second = CreateFile("B.BMP");
    EXPECT_EQ(second, first + 1);
    EXPECT_TRUE(toolkit::dos::CloseFile(first));
    const uint8_t byte = 1;
    EXPECT_EQ(toolkit::dos::WriteFile(first, &byte, 1), 0);
    EXPECT_EQ(CreateFile("C.BMP"), first);

    // Five standard handles and fifteen for files, as DOS has them by default.
    std::vector<int32_t> handles;
    for (char name = 'A'; name < 'A' + 20; ++name) handles.push_back(CreateFile(std::string(1, name) + "F.BMP"));
    EXPECT_EQ(handles[12], pc::kDosHandles - 1);
    EXPECT_EQ(handles[13], toolkit::dos::kNoFile);
    uint16_t error = 0;
    EXPECT_EQ(toolkit::dos::CreateNewFile("G.BMP", nullptr, &error), toolkit::dos::kNoFile);
    EXPECT_EQ(error, 0x04);
    EXPECT_FALSE(std::filesystem::exists(pc.folder.path() / "G.BMP"));
  }
}

// The inline bytes go into the host file's buffer; once the file has failed it must take no more.
TEST(HotCalls, AHostFileThatFailedTakesNoMoreBytes) {
  int error = 0;
  auto file = pc::HostFile::Create("/dev/full", pc::Naming::kAtOnce, &error);
  ASSERT_TRUE(file) << error;
  const uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
  std::size_t taken = 0;
  while (file->PutThreeBytes(0x42, 0x42, 0x42)) ++taken;
  EXPECT_GT(taken, 0u);  // the buffer is full, but for fewer than three bytes
  EXPECT_EQ(file->PutPixelsReversed(pixels, 2), 0u);
  EXPECT_EQ(file->Write(pixels, 3), 0u);  // flushing it finds the disk full
  EXPECT_FALSE(file->PutThreeBytes(0x44, 0x44, 0x44));
  EXPECT_EQ(file->PutPixelsReversed(pixels, 2), 0u);
  EXPECT_FALSE(file->Close());
  EXPECT_EQ(file->error(), ENOSPC);
  EXPECT_EQ(file->PutPixelsReversed(pixels, 1), 0u);

  // Failed by the DOS layer with bytes still in the buffer.
  auto buffered = pc::HostFile::Create("/dev/null", pc::Naming::kAtOnce, &error);
  ASSERT_TRUE(buffered) << error;
  EXPECT_EQ(buffered->PutPixelsReversed(pixels, 2), 2u);
  buffered->Fail(ENOSPC);
  EXPECT_FALSE(buffered->PutThreeBytes(1, 2, 3));
  EXPECT_EQ(buffered->PutPixelsReversed(pixels, 2), 0u);
}

// Every form of the pixel copy turns each pixel round, for every length and for unaligned starts.
TEST(PixelCopy, EveryFormTurnsEachPixelRound) {
  std::vector<uint8_t> from(3 * 40 + 1);
  for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<uint8_t>(i * 11 + 1);
  for (std::size_t pixels = 0; pixels <= 40; ++pixels) {
    for (const std::size_t skew : {0u, 1u}) {
      std::vector<uint8_t> expected(3 * pixels + 4, 0xA5);
      for (std::size_t i = 0; i < pixels; ++i) {
        for (int b = 0; b < 3; ++b) expected[skew + 3 * i + b] = from[skew + 3 * i + 2 - b];
      }
      std::vector<uint8_t> plain(expected.size(), 0xA5), chosen(expected.size(), 0xA5), ssse3(expected.size(), 0xA5);
      pc::CopyPixelsReversedPlain(plain.data() + skew, from.data() + skew, pixels);
      pc::CopyPixelsReversed(chosen.data() + skew, from.data() + skew, pixels);
      EXPECT_EQ(plain, expected) << pixels << " pixels";
      EXPECT_EQ(chosen, expected) << pixels << " pixels";
      if (pc::CopyPixelsReversedSsse3(ssse3.data() + skew, from.data() + skew, pixels)) {
        EXPECT_EQ(ssse3, expected) << pixels << " pixels";
      }
    }
  }
  for (std::size_t count = 0; count <= 3 * 40; ++count) {
    std::vector<uint8_t> expected(count + 2, 0xA5);
    for (std::size_t i = 0; i < count; ++i) expected[1 + i] = from[count - 1 - i];
    std::vector<uint8_t> plain(expected.size(), 0xA5), chosen(expected.size(), 0xA5), ssse3(expected.size(), 0xA5);
    pc::CopyBytesReversedPlain(plain.data() + 1, from.data(), count);
    pc::CopyBytesReversed(chosen.data() + 1, from.data(), count);
    EXPECT_EQ(plain, expected) << count << " bytes";
    EXPECT_EQ(chosen, expected) << count << " bytes";
    if (pc::CopyBytesReversedSsse3(ssse3.data() + 1, from.data(), count)) {
      EXPECT_EQ(ssse3, expected) << count << " bytes";
    }
  }
}

TEST(HotCalls, OneByteWriteAnswersWithTheGeneralRegisters) {
  for (const bool recordCalls : {false, true}) {
    Machine pc(recordCalls);
    const int32_t handle = CreateFile("R.BMP");
    pc::PokeByte(0x1234, 0x0010, 0x5A);
    pc::Registers r;
    r.ax = 0x40FF;
    r.bx = static_cast<uint16_t>(handle);
    r.cx = 1;
    r.ds = 0x1234;
    r.dx = 0x0010;
    r.si = 0x7777;
    r.carry = true;
    pc::Intr(0x21, r);
    EXPECT_EQ(r.ax, 1);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.bx, handle);
    EXPECT_EQ(r.cx, 1);
    EXPECT_EQ(r.si, 0x7777);
    toolkit::dos::CloseFile(handle);
    pc.machine.WaitForFiles();
    EXPECT_EQ(ReadFile(pc.folder.path() / "R.BMP"), std::vector<uint8_t>{0x5A});
  }
}

TEST(HotCalls, WindowStoresLandWhereTheModeAndWindowMapThem) {
  struct Case {
    const char* what;
    uint16_t modeAx, modeBx, windowDx;
    uint16_t offset;
    uint32_t linear;
  };
  const Case cases[] = {
      {"true colour, window at 0", 0x4F02, 0x0112, 0, 0x1234, 0x1234},
      {"true colour, window at bank 14", 0x4F02, 0x0112, 14, 4093, 14 * 65536 + 4093},
      {"true colour, last byte of the window", 0x4F02, 0x0112, 1, 0xFFFF, 2 * 65536 - 1},
      {"mode 13h ignores the window", 0x0013, 0, 3, 320 * 199 + 319, 320 * 199 + 319},
  };
  for (const Case& c : cases) {
    Machine pc(false);
    SetVideo(c.modeAx, c.modeBx);
    SetVideo(0x4F05, 0, c.windowDx);
    pc::PokeByte(pc::kVideoSegment, c.offset, 0xC3);
    EXPECT_EQ(pc.machine.video().memory[c.linear], 0xC3) << c.what;
    EXPECT_EQ(pc::PeekByte(pc::kVideoSegment, c.offset), 0xC3) << c.what;
  }
}

// Video memory is cleared only as far as anything may have written it; that must still be everything written.
TEST(HotCalls, SettingTheTrueColourModeClearsEveryByteWrittenBefore) {
  enum class Writer { kWindowHigh, kWindowMoved, kIndexedMode, kDirect };
  for (const Writer writer : {Writer::kWindowHigh, Writer::kWindowMoved, Writer::kIndexedMode, Writer::kDirect}) {
    Machine pc(false);
    std::vector<uint32_t> written;
    switch (writer) {
      case Writer::kWindowHigh:  // the last bank of video memory
        SetVideo(0x4F02, 0x0112);
        SetVideo(0x4F05, 0, 31);
        pc::PokeByte(pc::kVideoSegment, 0xFFFF, 9);
        written = {32 * 65536 - 1};
        break;
      case Writer::kWindowMoved:  // written, then the window moved back
        SetVideo(0x4F02, 0x0112);
        SetVideo(0x4F05, 0, 20);
        pc::PokeByte(pc::kVideoSegment, 0x10, 9);
        SetVideo(0x4F05, 0, 0);
        written = {20 * 65536 + 0x10};
        break;
      case Writer::kIndexedMode:
        SetVideo(0x0013);
        pc::PokeByte(pc::kVideoSegment, 63999, 9);
        written = {63999};
        break;
      case Writer::kDirect:
        pc.machine.video().memory[pc::kVideoMemoryBytes - 1] = 9;
        written = {pc::kVideoMemoryBytes - 1};
        break;
    }
    const pc::VideoCard& video = std::as_const(pc.machine).video();  // reading marks nothing as written
    for (const uint32_t address : written) ASSERT_EQ(video.memory[address], 9);
    SetVideo(0x4F02, 0x0112);
    for (const uint32_t address : written) EXPECT_EQ(video.memory[address], 0) << address;
  }
}

TEST(HotCalls, TheFaceHearsOfEveryRowOfStoredBytes) {
  int rows = 0;
  Machine pc(false, &rows);
  SetVideo(0x4F02, 0x0112);
  // Bytes past the end of video memory still count: the window shows no memory there.
  SetVideo(0x4F05, 0, 40);
  for (int i = 0; i < 1919; ++i) pc::PokeByte(pc::kVideoSegment, static_cast<uint16_t>(65536 - 1919 + i), 1);
  EXPECT_EQ(rows, 0);
  SetVideo(0x4F05, 0, 0);
  pc::PokeByte(pc::kVideoSegment, 0, 2);
  EXPECT_EQ(rows, 1);
  for (int i = 0; i < 5 * 1920; ++i) pc::PokeByte(pc::kVideoSegment, static_cast<uint16_t>(i % 60000), 3);
  EXPECT_EQ(rows, 6);
  // A mode change starts a new row; stores elsewhere in memory are not the frame's.
  for (int i = 0; i < 100; ++i) pc::PokeByte(pc::kVideoSegment, 0, 4);
  SetVideo(0x4F02, 0x0112);
  for (int i = 0; i < 1919; ++i) pc::PokeByte(pc::kVideoSegment, 0, 5);
  for (int i = 0; i < 5000; ++i) pc::PokeByte(0x1000, static_cast<uint16_t>(i), 6);
  EXPECT_EQ(rows, 6);
  pc::PokeByte(pc::kVideoSegment, 0, 7);
  EXPECT_EQ(rows, 7);
}

// A pixel's three bytes go in as three stores, highest address first; the row they complete is heard of
// right after the byte that completes it, also in the middle of a pixel.
TEST(HotCalls, APixelsBytesAreStoredOneByOne) {
  struct Snapshot : pc::Face {
    void Attach(pc::Machine& machine) override { this->machine = &machine; }
    void RowStored() override {
      const auto& memory = std::as_const(*machine).video().memory;
      seen.push_back({memory[0x200], memory[0x201], memory[0x202]});
    }
    pc::Machine* machine = nullptr;
    std::vector<std::array<uint8_t, 3>> seen;
  };
  for (const int before : {0, 1917, 1918, 1919}) {
    ScratchFolder folder;
    pc::MachineConfig config;
    config.currentDirectory = folder.path().string();
    auto face = std::make_unique<Snapshot>();
    Snapshot& snapshot = *face;
    pc::Machine machine(std::move(config), std::move(face));
    pc::MachineScope scope(machine);
    SetVideo(0x4F02, 0x0112);
    for (int i = 0; i < before; ++i) pc::PokeByte(pc::kVideoSegment, 0x1000, 1);
    pc::PokeWindowBytes(0x200, 0xAA, 0xBB, 0xCC);
    const auto& memory = std::as_const(machine).video().memory;
    EXPECT_EQ((std::array<uint8_t, 3>{memory[0x200], memory[0x201], memory[0x202]}),
              (std::array<uint8_t, 3>{0xCC, 0xBB, 0xAA}));
    std::vector<std::array<uint8_t, 3>> expected;
    if (before == 1917) expected = {{0xCC, 0xBB, 0xAA}};
    if (before == 1918) expected = {{0x00, 0xBB, 0xAA}};
    if (before == 1919) expected = {{0x00, 0x00, 0xAA}};
    EXPECT_EQ(snapshot.seen, expected) << before << " bytes before";
  }
}

}  // namespace
