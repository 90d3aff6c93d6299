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
#include <memory>
#include <mutex>
#include <vector>

#include "scenegen/scene_tables.h"
#include "toolkit/fast/kernel.h"
#include "toolkit/fine_wavetable.h"
#include "toolkit/parambank.h"

namespace scenegen {

inline constexpr int32_t FineSceneWidth(int32_t scale) { return kPictureWidth * scale; }
inline constexpr int32_t FineSceneHeight(int32_t scale) { return kPictureHeight * scale; }

// What the fine rows need of a bank besides its table, worked out once a bank, as TexturePlan is for the
// design's rows: its shapes are named by number (0 sine, 1 triangle, 2 parabola, 3 root), not pointed to, so
// that the plan is copied with its bank and reads only that.
struct FineTexturePlan {
  struct Octave {
    int32_t u1Kind, u4Kind, u6Kind;
    // The two depth terms, summed once a row: shapes, K times the bank's offsets, and steps.
    int32_t t1Kind, t3Kind;
    int32_t t1Phase, t1Step, t3Phase, t3Step;
    // The remainders f(j) and K times the bank's entries the depth phases need.
    int32_t f1, f5, p6, p18;
  };
  // By fine lateral coordinate modulo the refined phases, and octave: its lateral terms, two 16-bit values to a
  // word as TexturePlan::Lateral has them. The high halves hold T2 + T4 and U5; the low ones the lateral part
  // f(0) x lateral of U6's phase, reduced to the refined phases, and U2.
  struct Lateral {
    int32_t pairSumAndU6Phase;
    int32_t u5AndU2;
    int32_t PairSum() const { return pairSumAndU6Phase >> 16; }
    int32_t U6Phase() const { return pairSumAndU6Phase & 0xFFFF; }
    int32_t U5() const { return u5AndU2 >> 16; }
    int32_t U2() const { return static_cast<int16_t>(u5AndU2 & 0xFFFF); }
  };
  // A lateral coordinate's eight octaves, one cache line: a pixel reads one line of the table, not two.
  struct alignas(64) LateralOctaves : std::array<Lateral, 8> {};
  std::array<Octave, 8> octave;
  std::vector<LateralOctaves> lateral;
  // The design's sine at a phase in the high half, at the phase + 128 in the low: the two look-ups that colour a
  // pixel.
  std::array<int32_t, toolkit::WaveTable::kPhases> colourSines;
};

// A plan made once, by whichever thread asks first.
struct FineTexturePlanOnce {
  std::once_flag made;
  FineTexturePlan plan;
};

// A parameter set with its refined table: what the texture and the outline read.
struct FineSceneBank {
  toolkit::FineWaveTable waves;
  toolkit::SceneParamBank bank;
  int32_t scale = 1;
  // The plan of the bank's fine rows, made by the first fine row that needs it, on the thread that computes it,
  // so that the thread that records a pass does not pay for it. Copies of the bank share it: a bank's entries
  // are not changed once it is made.
  std::shared_ptr<FineTexturePlanOnce> planOnce = std::make_shared<FineTexturePlanOnce>();
  const FineTexturePlan& Plan() const;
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

// Fine row inputs.y as 640 K pixels of red, green, blue bytes, equal to FineScenePixel for every x, in every
// kernel (the vector ones for scales that are powers of two; others take the portable one). Reads only its
// arguments, so rows may be computed on many threads at once, and in any order.
void FineSceneRow(const FineSceneBank& bank, const FineSceneRowInputs& inputs, uint8_t* rgb,
                  toolkit::Kernel kernel = toolkit::ChosenKernel());

// The forms behind FineSceneRow: scene_fine.cpp, and scene_fine_lanes.cpp for every compiled target.
void FineSceneRowPortable(const FineSceneBank& bank, const FineSceneRowInputs& inputs, uint8_t* rgb);
void FineSceneRowVector(const FineSceneBank& bank, const FineSceneRowInputs& inputs, uint8_t* rgb,
                        toolkit::Kernel kernel);

// What the forms share of a fine row: its colour factors and offsets and its depth (its lateral cursor unused),
// and each octave's depth terms.
struct FineSceneRowTerms {
  SceneRow row;
  std::array<int32_t, 8> pairSum, u1Phase, u4Phase, u6Phase;
};
void PrepareFineSceneRow(const FineSceneBank& bank, const FineSceneRowInputs& inputs, FineSceneRowTerms& terms);
// FineLateral(scale, depth, x) for each of a row's 640 K columns x, into lateral[x].
void FineLateralsOfRow(int32_t scale, int32_t depth, int32_t* lateral);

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
  // a row outside those, or of a design row y / K that was not). Reads only the pass, so rows may be computed on
  // many threads at once.
  void Row(int32_t y, uint8_t* rgb) const { Row(y, rgb, toolkit::ChosenKernel()); }
  // The same in a given kernel.
  void Row(int32_t y, uint8_t* rgb, toolkit::Kernel kernel) const;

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
