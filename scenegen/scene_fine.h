#pragma once
// The scene drawn K times finer, 640 K x 480 K. Each term that depends on a coordinate takes the fine one, each
// phase term that does not is multiplied by K and looked up in the table refined K times, so that fine pixel
// (K x, K y) is the design's pixel (x, y) to the byte:
// - the colour factors and offsets of a row, linear in y, take the fine row over K times their divisors;
// - the receding planes' depth, 1 / distance from the horizon with its division truncated, and the lateral
//   coordinate, depth x (x - 320) / 256 truncated, are K times the design's at its rows and columns and, between
//   them, on the line from one to the next (a fine row from the row above it, a fine column from the column to
//   its left), so that the truncations stay exactly the design's where it has them;
// - the texture's phases take those fine plane coordinates as they are and K times every other term; its value,
//   a phase of the two colour sines alone, is looked up at K times itself, that is in the design's table;
// - the horizon profile is worked out at fine columns and its row taken K times finer, less than K fine rows from
//   where it would lie, on the side that makes the band begin, at the design's rows, exactly where the design's
//   does.
// The new parameter set of row 320 and the band colour captured at row 250 are inputs: the design's row y gives
// the bank and band that fine rows K y .. K y + K - 1 take.

#include <array>
#include <cstdint>
#include <vector>

#include "scenegen/scene_tables.h"
#include "toolkit/fine_wavetable.h"
#include "toolkit/parambank.h"

namespace scenegen {

inline constexpr int32_t FineSceneWidth(int32_t scale) { return kPictureWidth * scale; }
inline constexpr int32_t FineSceneHeight(int32_t scale) { return kPictureHeight * scale; }

// A parameter set with its refined table: what the texture and the outline read.
struct FineSceneBank {
  toolkit::FineWaveTable waves;
  toolkit::SceneParamBank bank;
  int32_t scale = 1;
};
// Copies the bank and refines program.waveTable.
FineSceneBank MakeFineSceneBank(const toolkit::SceneParamBank& bank, int32_t scale);

// The first fine row of the band in each fine column, from the bank the picture's outline was built from.
using FineHorizonProfile = std::vector<int32_t>;
FineHorizonProfile BuildFineHorizonProfile(const FineSceneBank& bank);

// Everything fine row y's pixels depend on besides its bank.
struct FineSceneRowInputs {
  int32_t y = 0;      // the fine row, 0..480 K - 1
  Rgb band;           // the band colour design row y / K had
  Rgb groundBase;     // the picture's
  const FineHorizonProfile* profile = nullptr;
};

// The plane texture at fine plane coordinates: PlaneTexture's accumulator.
int32_t FinePlaneTexture(const FineSceneBank& bank, int32_t lateral, int32_t depth);

// The receding planes at fine row y, and at fine column x of it, in fine units.
int32_t FineDepth(int32_t scale, int32_t y);
int32_t FineLateral(int32_t scale, int32_t depth, int32_t x);

// Pure: fine pixel (x, inputs.y) from the bank design row inputs.y / K had. The reference for the fine rows.
Rgb FineScenePixel(const FineSceneBank& bank, const FineSceneRowInputs& inputs, int32_t x);

// Fine row inputs.y as 640 K pixels of red, green, blue bytes, equal to FineScenePixel for every x. Reads only
// its arguments, so rows may be computed on many threads at once, and in any order.
void FineSceneRow(const FineSceneBank& bank, const FineSceneRowInputs& inputs, uint8_t* rgb);

// The inputs of one pass of a scene's rows (the one drawn, or the save's), recorded as the pass sets its rows up,
// for the same rows drawn finer: each row's bank (a pass has two, one each side of row 320's new set) and band
// colour, the picture's outline and ground base.
class FineScenePass {
 public:
  // At the picture's start: the bank its outline was built from, and its ground base.
  FineScenePass(int32_t scale, const toolkit::SceneParamBank& outlineBank, const Rgb& groundBase);
  // Right after BeginSceneRow(y): the bank and the band colour that row y has.
  void RecordRow(int32_t y);
  // Fine row y (0..480 K - 1) as FineSceneRow gives it, once every row is recorded (throws std::out_of_range for
  // a design row y / K that was not). Reads only the pass, so rows may be computed on many threads at once.
  void Row(int32_t y, uint8_t* rgb) const;

  int32_t scale() const { return scale_; }

 private:
  int32_t scale_;
  Rgb groundBase_;
  std::vector<FineSceneBank> banks_;
  FineHorizonProfile profile_;
  std::array<int8_t, kPictureHeight> bankOf_{};
  std::array<Rgb, kPictureHeight> band_{};
};

}  // namespace scenegen
