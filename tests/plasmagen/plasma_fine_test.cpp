#include "plasmagen/plasma_fine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/every_kernel.h"
#include "toolkit/random.h"

namespace {

using plasmagen::kPictureHeight;
using plasmagen::kPictureWidth;
using plasmagen::PlasmaPixel;
using plasmagen::Program;

// Banks drawn as a run draws them, and banks that the row forms find hardest: every entry at an extreme, and
// every octave's and colour's look-ups taking each shape.
struct Bank {
  const char* name;
  uint32_t seed;
  int draws;
  int kind;  // 0 drawn, 1 extremes, 2 shapes
  int shift = 0;  // for the shapes: over the four shifts every octave and colour takes every shape in every place
};
const Bank kBanks[] = {{"seed 12345, 2 draws", 12345, 2, 0},
                       {"seed 7, 1 draw", 7, 1, 0},
                       {"seed 4242, 5 draws", 4242, 5, 0},
                       {"extremes", 1, 1, 1},
                       {"shapes 0", 99, 2, 2, 0},
                       {"shapes 1", 99, 2, 2, 1},
                       {"shapes 2", 99, 2, 2, 2},
                       {"shapes 3", 99, 2, 2, 3}};

void SetBank(const Bank& bank) {
  toolkit::BuildWaveTables(Program().waveTable);
  toolkit::State().randomSeed = bank.seed;
  Program().paramBank = {};
  for (int i = 0; i < bank.draws; ++i) toolkit::NewParams(Program().paramBank);
  if (bank.kind == 1) {
    for (int i = 0; i < 256; ++i) Program().paramBank[i] = i % 2 ? 511 : -512;
  }
  if (bank.kind == 2) {
    for (int o = 0; o < 8; ++o) {
      for (int place = 0; place < 3; ++place) Program().paramBank[20 * o + 12 + 2 * place] = bank.shift + o + place;
    }
    for (int colour = 0; colour < 3; ++colour) Program().paramBank[106 + colour] = bank.shift + colour;
  }
}

void ExpectPixel(const uint8_t* rgb, const plasmagen::Rgb& pixel, const char* what, int32_t x, int32_t y) {
  ASSERT_EQ(rgb[0], pixel.red) << what << " at " << x << "," << y;
  ASSERT_EQ(rgb[1], pixel.green) << what << " at " << x << "," << y;
  ASSERT_EQ(rgb[2], pixel.blue) << what << " at " << x << "," << y;
}

// At scale 1 the fine function is the design's, at every pixel.
TEST(FinePlasmaPixel, AtScaleOneIsThePixelFunction) {
  for (const Bank& bank : kBanks) {
    SetBank(bank);
    const toolkit::FineWaveTable waves = toolkit::RefineWaveTable(Program().waveTable, 1);
    for (int32_t y = 0; y < kPictureHeight; ++y) {
      for (int32_t x = 0; x < kPictureWidth; ++x) {
        const plasmagen::Rgb fine = plasmagen::FinePlasmaPixel(waves, x, y), design = PlasmaPixel(x, y);
        ASSERT_TRUE(fine.red == design.red && fine.green == design.green && fine.blue == design.blue)
            << bank.name << " at " << x << "," << y;
      }
    }
  }
}

// Fine pixel (K x, K y) is design pixel (x, y), also for scales whose phases are no power of two.
TEST(FinePlasmaPixel, AtTheDesignGridIsThePixelFunction) {
  for (const int32_t scale : {2, 3, 4, 16}) {
    for (const Bank& bank : kBanks) {
      SetBank(bank);
      const toolkit::FineWaveTable waves = toolkit::RefineWaveTable(Program().waveTable, scale);
      for (int32_t y = bank.seed % 5; y < kPictureHeight; y += 5) {
        for (int32_t x = 0; x < kPictureWidth; ++x) {
          const plasmagen::Rgb fine = plasmagen::FinePlasmaPixel(waves, scale * x, scale * y);
          const plasmagen::Rgb design = PlasmaPixel(x, y);
          ASSERT_TRUE(fine.red == design.red && fine.green == design.green && fine.blue == design.blue)
              << bank.name << ", scale " << scale << " at " << x << "," << y;
        }
      }
    }
  }
}

class FinePlasmaRows : public testing_support::EveryKernel {};

// The fine rows are the fine function at every pixel of the rows tried, and so the design's at its grid.
TEST_P(FinePlasmaRows, AgreeWithTheFinePixelFunction) {
  auto plan = std::make_unique<plasmagen::FinePlasmaPlan>();
  for (const int32_t scale : {1, 2, 3, 4, 16}) {
    for (const Bank& bank : kBanks) {
      SetBank(bank);
      plasmagen::PrepareFinePlasmaPlan(*plan, scale);
      std::vector<uint8_t> rgb(3 * plasmagen::FinePlasmaWidth(scale));
      // Grid rows and rows between, the first and the last.
      const int32_t height = plasmagen::FinePlasmaHeight(scale);
      const int32_t stride = scale == 16 ? 977 : 131;
      for (int32_t y = bank.seed % 3; y < height + stride; y += stride) {
        const int32_t row = std::min(y, height - 1);
        plasmagen::FinePlasmaRow(*plan, row, rgb.data(), kernel());
        for (int32_t x = 0; x < plasmagen::FinePlasmaWidth(scale); ++x) {
          ExpectPixel(&rgb[3 * x], plasmagen::FinePlasmaPixel(plan->waves, x, row), bank.name, x, row);
        }
      }
      for (int32_t y = 0; y < kPictureHeight; y += 37) {
        plasmagen::FinePlasmaRow(*plan, scale * y, rgb.data(), kernel());
        for (int32_t x = 0; x < kPictureWidth; ++x) ExpectPixel(&rgb[3 * scale * x], PlasmaPixel(x, y), bank.name, x, y);
      }
    }
  }
}

INSTANTIATE_FOR_EVERY_KERNEL(FinePlasmaRows);

// Between the design's pixels the fine picture is computed, not repeated: most pixels halfway between two of the
// grid differ from both.
TEST(FinePlasmaPixel, BetweenTheGridIsRenderedNotRepeated) {
  SetBank(kBanks[0]);
  const int32_t scale = 4;
  const toolkit::FineWaveTable waves = toolkit::RefineWaveTable(Program().waveTable, scale);
  auto same = [](const plasmagen::Rgb& a, const plasmagen::Rgb& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
  };
  int differing = 0, tried = 0;
  for (int32_t y = 0; y < kPictureHeight; y += 17) {
    for (int32_t x = 0; x + 1 < kPictureWidth; x += 3, ++tried) {
      const plasmagen::Rgb between = plasmagen::FinePlasmaPixel(waves, scale * x + 2, scale * y);
      if (!same(between, PlasmaPixel(x, y)) && !same(between, PlasmaPixel(x + 1, y))) ++differing;
    }
  }
  EXPECT_GT(differing, tried / 2);
}

}  // namespace
