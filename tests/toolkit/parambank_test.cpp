/*
 * Holds NewParams and RevertParams to steps worked by hand, to reference digests and to the range
 * of each bank's entries. The draws come from the shared State().randomSeed, so each test sets it
 * before a round. SeedDrawing runs the generator backwards to make a chosen draw come out as a
 * chosen number, and SeedAfter runs it forwards to show how many draws a round took. The banks are
 * shared between the tests too, so a test that depends on their starting values clears them first.
 * In the scene and tile banks entry 128 + i is the backup of entry i.
 */
#include "toolkit/parambank.h"

#include <optional>

#include <gtest/gtest.h>

#include "tests/toolkit/fnv_digest.h"
#include "toolkit/random.h"

namespace {

using toolkit::LandParamBank;
using toolkit::NewParams;
using toolkit::RevertParams;
using toolkit::SceneParamBank;
using toolkit::TileParamBank;

// Being odd, it has an inverse modulo 2^32, without which the generator could not be run
// backwards.
constexpr uint32_t kMultiplier = 134775813u;

uint32_t InverseOfMultiplier() {
  uint32_t inverse = kMultiplier;  // Newton's iteration doubles the correct low bits each round
  // An odd number squared is 1 modulo 8, so the first guess has 3 correct bits. They grow to 6,
  // 12, 24 and 48, so five rounds are more than enough for 32. Unsigned wraparound supplies the
  // modulus.
  for (int i = 0; i < 5; ++i) inverse *= 2u - kMultiplier * inverse;
  return inverse;
}

// The seed from which draw number `step` (0 first) of Random(n) comes out as r.
uint32_t SeedDrawing(uint16_t n, uint16_t r, int step) {
  // The smallest seed that scales to r.
  uint32_t seed = static_cast<uint32_t>(((static_cast<uint64_t>(r) << 32) + n - 1) / n);
  // Undoes seed * kMultiplier + 1, the subtraction first. A draw moves the seed on before scaling
  // it, so even draw 0 needs one step back. r must be below n, or the seed above would not fit in
  // 32 bits.
  for (int i = 0; i <= step; ++i) seed = (seed - 1u) * InverseOfMultiplier();
  return seed;
}

// The generator's own step, wrapping modulo 2^32. The range of a draw plays no part in it.
uint32_t SeedAfter(uint32_t seed, int draws) {
  for (int i = 0; i < draws; ++i) seed = seed * kMultiplier + 1u;
  return seed;
}

enum class Form { kLand, kScene, kTile };

const char* NameOf(Form form) {
  switch (form) {
    case Form::kLand: return "landgen";
    case Form::kScene: return "scenegen/plasmagen";
    case Form::kTile: return "tilegen";
  }
  return "?";
}

// The banks are global state in the programs; so they are here.
LandParamBank landBank;
SceneParamBank sceneBank;
TileParamBank tileBank;

// What entry i holds after one round; backup is empty for landgen, which keeps none.
struct Step {
  int32_t live;
  std::optional<int32_t> backup;
};

// Runs NewParams with entry i at `before` and its draw arranged to be r.
Step OneStep(Form form, int i, int32_t before, uint16_t r) {
  // Entry i uses draw number i of the round, counted from 0. The range must be the one NewParams
  // draws from, 255 for tilegen and 1023 for the others, or another number than r would come out.
  toolkit::State().randomSeed = SeedDrawing(form == Form::kTile ? 255 : 1023, r, i);
  switch (form) {
    case Form::kLand:
      landBank = {};
      landBank[i] = static_cast<int16_t>(before);
      NewParams(landBank);
      return {landBank[i], std::nullopt};
    case Form::kScene:
      sceneBank = {};
      sceneBank[i] = before;
      NewParams(sceneBank);
      return {sceneBank[i], sceneBank[128 + i]};
    case Form::kTile:
      tileBank = {};
      tileBank[i] = static_cast<int16_t>(before);
      NewParams(tileBank);
      return {tileBank[i], tileBank[128 + i]};
  }
  return {};
}

TEST(NewParams, WorkedSteps) {
  struct Case {
    Form form;
    int i;
    int32_t before;
    uint16_t r;
    int32_t after;
  };
  // The notes stop one step short: 512 is then taken off a 10-bit result and 128 off an 8-bit one,
  // so 925 becomes 413 and 160 becomes 32. The scene form subtracts the old value, while the tile
  // form adds it.
  const Case cases[] = {
      {Form::kScene, 1, 100, 5, 413},    // (5 xor 4) - 100 = -99, and 1023 = 925
      {Form::kScene, 127, 511, 0, 509},  // 508 - 511 = -3, and 1023 = 1021
      {Form::kLand, 5, -1, 0, 511},      // (-1 and 1023) xor 0 = 1023
      {Form::kLand, 0, -512, 1022, -2},  // 512 xor 1022 = 510
      {Form::kTile, 3, -100, 7, 32},     // (3 xor 7) - 100 = -96, and 255 = 160
      {Form::kTile, 127, 127, 254, -128},  // 129 + 127 = 256, and 255 = 0
  };
  for (const Case& c : cases) {
    const Step step = OneStep(c.form, c.i, c.before, c.r);
    EXPECT_EQ(step.live, c.after) << NameOf(c.form) << " entry " << c.i;
    // The backup is taken from the value the step reads.
    if (c.form != Form::kLand) {
      // An empty backup compares unequal, so a missing one fails here as well.
      EXPECT_EQ(step.backup, c.before) << NameOf(c.form) << " entry " << c.i;
    }
  }
}

// Two rounds from one seed, the second reading the first's entries; worked out apart from this code.
TEST(NewParams, TwoRoundsMatchTheReferenceBanks) {
  struct Case {
    Form form;
    uint32_t digest;
    int32_t p0, p1, p127, p128, pLast;
  };
  // After two rounds the backup holds the first round's entries: for the scene bank p128 = -424 is
  // entry 0 after round one and p0 = -80 is the same entry after round two.
  const Case cases[] = {
      {Form::kLand, 0x8edbd7b3u, 80, -277, 165, 0, 0},
      {Form::kScene, 0x073f0276u, -80, 489, 99, -424, 115},
      {Form::kTile, 0xf3b13122u, 24, -61, 81, -106, 28},
  };
  for (const Case& c : cases) {
    toolkit::State().randomSeed = 0x2468ACE0;
    uint32_t digest = 0;
    std::vector<int32_t> seen;
    // A generic lambda, as the three banks are of different types. The digest runs over all of P,
    // backup included, and the few entries in seen make a mismatch easier to place.
    auto run = [&](auto& bank) {
      bank = {};
      NewParams(bank);
      NewParams(bank);
      digest = testing_support::Digest(bank.P);
      seen = {bank[0], bank[1], bank[127], bank[128], bank[static_cast<int>(bank.P.size()) - 1]};
    };
    if (c.form == Form::kLand) run(landBank);
    if (c.form == Form::kScene) run(sceneBank);
    if (c.form == Form::kTile) run(tileBank);
    EXPECT_EQ(digest, c.digest) << NameOf(c.form);
    EXPECT_EQ(seen, (std::vector<int32_t>{c.p0, c.p1, c.p127, c.p128, c.pLast})) << NameOf(c.form);
    // One final seed serves all three forms, because a draw moves the seed on alike whatever its
    // range.
    EXPECT_EQ(toolkit::State().randomSeed, 0xcadecbe0u) << NameOf(c.form) << ": two rounds draw 256 numbers";
  }
}

TEST(NewParams, EveryRoundDrawsOneNumberAnEntryAndKeepsTheEntriesInRange) {
  struct Case {
    Form form;
    int32_t lowest, highest;
  };
  // The limits follow from the last step of a round: 0 to 1023 less 512, and 0 to 255 less 128.
  for (const Case& c : {Case{Form::kLand, -512, 511}, Case{Form::kScene, -512, 511}, Case{Form::kTile, -128, 127}}) {
    toolkit::State().randomSeed = 77;
    landBank = {};
    sceneBank = {};
    tileBank = {};
    for (int round = 0; round < 64; ++round) {
      const uint32_t seedBefore = toolkit::State().randomSeed;
      if (c.form == Form::kLand) NewParams(landBank);
      if (c.form == Form::kScene) NewParams(sceneBank);
      if (c.form == Form::kTile) NewParams(tileBank);
      // Equal seeds show 128 draws, one for each live entry and none for the backup.
      ASSERT_EQ(toolkit::State().randomSeed, SeedAfter(seedBefore, 128)) << NameOf(c.form) << " round " << round;
      for (int i = 0; i < 128; ++i) {
        const int32_t value = c.form == Form::kLand ? landBank[i] : c.form == Form::kScene ? sceneBank[i] : tileBank[i];
        ASSERT_GE(value, c.lowest) << NameOf(c.form) << " entry " << i;
        ASSERT_LE(value, c.highest) << NameOf(c.form) << " entry " << i;
      }
    }
  }
  // landgen keeps no backup: its entries 128..200 are never written.
  for (int i = 128; i <= 200; ++i) EXPECT_EQ(landBank[i], 0) << "landgen entry " << i;
}

TEST(NewParams, FirstRoundFromZerosAndARevertRightAfterIt) {
  toolkit::State().randomSeed = 0x12345678;
  // This draw uses up the seed, so it is set again below for NewParams to start from the same
  // number.
  const int32_t firstDraw = toolkit::Random(1023);
  toolkit::State().randomSeed = 0x12345678;
  sceneBank = {};
  NewParams(sceneBank);
  // For entry 0 with an old value of 0 nothing alters the draw but the final subtraction of 512.
  EXPECT_EQ(sceneBank[0], firstDraw - 512);
  for (int i = 128; i < 256; ++i) ASSERT_EQ(sceneBank[i], 0) << "backup entry " << i;

  RevertParams(sceneBank);
  EXPECT_EQ(sceneBank.P, SceneParamBank{}.P);
}

TEST(RevertParams, RestoresTheBackupDrawsNothingAndLeavesTheBackupAlone) {
  toolkit::State().randomSeed = 5;
  // Two rounds are needed: after them the backup holds the first round's entries and the live set
  // the second's, so a revert has something to change.
  NewParams(sceneBank);
  NewParams(tileBank);
  NewParams(sceneBank);
  NewParams(tileBank);
  const SceneParamBank sceneBefore = sceneBank;
  const TileParamBank tileBefore = tileBank;
  const uint32_t seed = toolkit::State().randomSeed;

  RevertParams(sceneBank);
  RevertParams(tileBank);
  const SceneParamBank sceneOnce = sceneBank;
  const TileParamBank tileOnce = tileBank;
  // A second revert must give the same bank again, which holds only if the first copied the backup
  // and did not exchange it with the live set.
  RevertParams(sceneBank);
  RevertParams(tileBank);

  EXPECT_EQ(toolkit::State().randomSeed, seed);
  EXPECT_EQ(sceneBank.P, sceneOnce.P);
  EXPECT_EQ(tileBank.P, tileOnce.P);
  for (int i = 0; i < 128; ++i) {
    ASSERT_EQ(sceneBank[i], sceneBefore[128 + i]) << "entry " << i;
    ASSERT_EQ(tileBank[i], tileBefore[128 + i]) << "entry " << i;
    ASSERT_EQ(sceneBank[128 + i], sceneBefore[128 + i]) << "backup entry " << i;
    ASSERT_EQ(tileBank[128 + i], tileBefore[128 + i]) << "backup entry " << i;
  }
  EXPECT_NE(sceneBefore.P, sceneBank.P);  // the revert did change the live set
}

}  // namespace
