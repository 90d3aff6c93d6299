// The adapter's VBE functions as the display unit relies on them: mode information and window A.

#include <gtest/gtest.h>

#include "pc/platform.h"
#include "tests/support/emulated_pc.h"

namespace {

using testing_support::EmulatedPc;

// BX 0 selects both the set-position call (BH) and window A (BL). DX counts in units of the
// adapter's granularity, not in bytes, so one position reaches different memory under different
// configurations.
void MoveWindow(uint16_t position) {
  pc::Registers r;
  r.ax = 0x4F05;
  r.bx = 0;
  r.dx = position;
  pc::Intr(0x10, r);
}

TEST(VbeWindow, WindowAShowsDxTimesTheGranularityAndNothingPastTheMemory) {
  struct Case {
    uint16_t granularity, dx;
    uint64_t base;  // linear address at window offset 0
  };
  // Each base is granularity times 1024 times DX: 3 KiB at DX 21 gives 3 * 1024 * 21 = 64512. The
  // last row gives 2^32, which cut to 32 bits would be 0 and put the writes at the start of
  // memory.
  const Case cases[] = {
      {64, 0, 0},         {64, 1, 65536},     {4, 16, 65536},      {4, 3, 12288},
      {3, 21, 64512},     {64, 31, 2031616},  {1, 2047, 2096128},  {64, 32, 2097152},
      {64, 65535, 65535ull * 65536},  {128, 32768, 1ull << 32},  // the product needs more than 32 bits
  };
  for (const Case& c : cases) {
    pc::MachineConfig config;
    config.adapter.granularityKiB = c.granularity;
    EmulatedPc pc(config);
    pc::Registers mode;
    mode.ax = 0x4F02;
    mode.bx = 0x0112;
    pc::Intr(0x10, mode);
    MoveWindow(c.dx);
    pc::PokeByte(pc::kVideoSegment, 0, 0xA1);
    pc::PokeByte(pc::kVideoSegment, 0xFFFF, 0xB2);

    // The whole memory is compared, so a write that lands anywhere else fails too. The window's
    // two ends are judged apart, because it may start inside the memory and end beyond it.
    std::vector<uint8_t> expected(pc::kVideoMemoryBytes, 0);
    if (c.base < pc::kVideoMemoryBytes) expected[c.base] = 0xA1;
    if (c.base + 0xFFFF < pc::kVideoMemoryBytes) expected[c.base + 0xFFFF] = 0xB2;
    EXPECT_TRUE(pc.machine().video().memory == expected) << "granularity " << c.granularity << ", DX " << c.dx;
    if (c.base < pc::kVideoMemoryBytes) {
      EXPECT_EQ(pc::PeekByte(pc::kVideoSegment, 0), 0xA1) << "granularity " << c.granularity << ", DX " << c.dx;
    }
  }
}

TEST(VbeModeInformation, OfferedModesAnswer004FhWithTheGranularityAtOffset4) {
  struct Case {
    uint16_t mode;
    bool offered;
  };
  const Case cases[] = {{0x100, true}, {0x101, true}, {0x112, true}, {0x100, false}, {0x101, false}, {0x103, false}};
  for (const Case& c : cases) {
    pc::MachineConfig config;
    config.adapter.granularityKiB = 4;
    // An offer is switched off just for that mode's refused row. For 103h both stay on, and the
    // query must still fail.
    config.adapter.offersMode0100 = !(c.mode == 0x100 && !c.offered);
    config.adapter.offersMode0101 = !(c.mode == 0x101 && !c.offered);
    EmulatedPc pc(config);
    const pc::FarPointer buffer{0x3000, 0x0010};
    // With this filling, a granularity word that was not written reads AAAAh and cannot pass for
    // 4.
    const std::vector<uint8_t> stale(512, 0xAA);
    pc::CopyToMemory(buffer, stale.data(), stale.size());

    pc::Registers r;
    r.ax = 0x4F01;
    r.cx = c.mode;
    r.es = buffer.segment;
    r.di = buffer.offset;
    pc::Intr(0x10, r);

    const uint16_t granularity = pc::PeekWord(buffer.segment, static_cast<uint16_t>(buffer.offset + 4));
    if (c.offered) {
      EXPECT_EQ(r.ax, 0x004F) << "mode " << std::hex << c.mode;
      EXPECT_EQ(granularity, 4) << "mode " << std::hex << c.mode;
    } else {
      EXPECT_NE(r.ax, 0x004F) << "mode " << std::hex << c.mode;
      EXPECT_EQ(granularity, 0xAAAA) << "mode " << std::hex << c.mode << ": a failed query leaves the buffer";
    }
  }
}

}  // namespace
