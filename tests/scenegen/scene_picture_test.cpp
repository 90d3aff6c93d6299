#include "scenegen/scene_picture.h"

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scenegen/scene_synthesis.h"
#include "scenegen/horizon_profile.h"
#include "scenegen/scene_tables.h"
#include "tests/scenegen/reference_row.h"
#include "toolkit/random.h"

namespace {

using namespace scenegen;

// A pass: the first row, the direction and how many rows run before it stops; it may begin by going back to the
// previous set, which brings back a bank that rows were already computed with.
struct Pass {
  int32_t first, step, rows;
  bool revertFirst = false;
};

struct PassesResult {
  std::vector<uint8_t> rows;  // every row of every pass in the order set up, 640 red, green, blue pixels each
  std::vector<int32_t> cursorAfterRow;
  toolkit::SceneParamBank bank;
  uint32_t seed = 0;
  Rgb band;
};

PassesResult RunPasses(const std::vector<Pass>& passes, bool ahead) {
  toolkit::BuildWaveTables(Program().waveTable);
  toolkit::State().randomSeed = 31337;
  Program().paramBank = {};
  toolkit::NewParams(Program().paramBank);
  toolkit::NewParams(Program().paramBank);
  Program().scene = {};
  Program().scene.GroundBase = {180, 90, 45};
  BuildHorizonProfile();
  // A new one, as every run makes.
  auto picture = std::make_unique<ScenePicture>();
  picture->Begin(Program().horizonProfile);
  PassesResult result;
  for (const Pass& pass : passes) {
    if (pass.revertFirst) toolkit::RevertParams(Program().paramBank);
    for (int32_t n = 0, y = pass.first; n < pass.rows; ++n, y += pass.step) {
      BeginSceneRow(y);
      result.rows.resize(result.rows.size() + kPictureRowBytes);
      uint8_t* rgb = result.rows.data() + result.rows.size() - kPictureRowBytes;
      if (ahead) std::memcpy(rgb, picture->Row(y, pass.step), kPictureRowBytes);
      else ReferenceRow(y, rgb);
      result.cursorAfterRow.push_back(Program().scene.row.lateralCursor);
    }
  }
  picture->End();
  result.bank = Program().paramBank;
  result.seed = toolkit::State().randomSeed;
  result.band = Program().scene.BandColour;
  return result;
}

// Rows computed ahead must be the rows the passes really set up: the bank changes at row 320 of every pass, the
// band colour at row 250, and a stopped pass leaves rows computed ahead that a later pass must not take.
TEST(ScenePicture, RowsComputedAheadMatchThePassesRowByRow) {
  struct Case {
    const char* name;
    std::vector<Pass> passes;
  };
  const Case cases[] = {
      {"screen then save", {{0, 1, 480}, {479, -1, 480}}},
      {"stopped at row 100, then saved", {{0, 1, 101}, {479, -1, 480}}},
      {"stopped past row 320, then saved", {{0, 1, 331}, {479, -1, 480}}},
      {"saved before any screen pass, then drawn", {{479, -1, 480}, {0, 1, 480}}},
      {"two screen passes", {{0, 1, 480}, {0, 1, 480}}},
      {"two saves", {{479, -1, 480}, {479, -1, 480}}},
      {"screen, back to the sky's set, screen", {{0, 1, 480}, {0, 1, 480, true}}},
  };
  for (const Case& c : cases) {
    const PassesResult expected = RunPasses(c.passes, false);
    const PassesResult actual = RunPasses(c.passes, true);
    ASSERT_EQ(actual.rows.size(), expected.rows.size());
    for (size_t row = 0; row < expected.rows.size(); row += kPictureRowBytes) {
      ASSERT_EQ(std::memcmp(expected.rows.data() + row, actual.rows.data() + row, kPictureRowBytes), 0)
          << c.name << ": row " << row / kPictureRowBytes << " of the passes";
    }
    EXPECT_EQ(actual.cursorAfterRow, expected.cursorAfterRow) << c.name;
    EXPECT_EQ(actual.bank.P, expected.bank.P) << c.name;
    EXPECT_EQ(actual.seed, expected.seed) << c.name;
    EXPECT_EQ(actual.band, expected.band) << c.name;
  }
}

}  // namespace
