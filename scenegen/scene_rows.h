#pragma once
// Whole scene rows at once: what ScenePixel gives for columns 0..639 of a row, with everything that depends on
// the bank alone worked out once a parameter set, and everything that depends on the depth once a row.
//
// Every lateral-only term of the texture is a look-up at a multiple of the lateral coordinate, and the phase
// is masked to 10 bits, so those terms depend on the lateral coordinate mod 1024 only: a table of 1024 entries
// per octave holds them for every row of every pass that uses the same set.

#include <array>
#include <cstdint>

#include "scenegen/scene_synthesis.h"
#include "scenegen/horizon_profile.h"
#include "toolkit/fast/kernel.h"
#include "toolkit/parambank.h"

namespace scenegen {

inline constexpr int kLateralPhases = 1024;

struct TexturePlan {
  struct Octave {
    // Shapes of the look-ups that need the pixel, each a pointer to its 1024 phases, and which shape it is
    // (0 sine, 1 triangle, 2 parabola, 3 root): the fast form works out all but the sine.
    const int32_t* u1Shape;
    const int32_t* u4Shape;
    const int32_t* u6Shape;
    int32_t u1Kind, u4Kind, u6Kind;
    // The two depth terms, summed once a row.
    const int32_t* t1Shape;
    const int32_t* t3Shape;
    int32_t t1Phase, t1Step, t3Phase, t3Step;
    // The remainders f(j) and entries the depth phases need.
    int32_t f1, f5, p6, p18;
  };
  // Per lateral mod 1024 and octave, two 16-bit values to a word, so that a pixel's eight octaves fill 64 bytes
  // and one load fetches two octaves. The high halves hold the pair sum T2 + T4 and the look-up of U5. The low
  // halves hold the lateral part f(0) x lateral of U6's phase, mod 1024: the word itself serves as that part,
  // as the high half adds a multiple of 1024; and the look-up of U2.
  struct Lateral {
    int32_t pairSumAndU6Phase;
    int32_t u5AndU2;
    int32_t PairSum() const { return pairSumAndU6Phase >> 16; }
    int32_t U5() const { return u5AndU2 >> 16; }
    int32_t U2() const { return static_cast<int16_t>(u5AndU2 & 0xFFFF); }
  };
  std::array<Octave, 8> octave;
  alignas(64) std::array<std::array<Lateral, 8>, kLateralPhases> lateral;
  // sine(phase) in the high half, sine(phase + 128) in the low: the two look-ups that colour a pixel.
  std::array<int32_t, kLateralPhases> colourSines;
  const int32_t* sine;
};

// Reads bank entries 0..160 and the wave table, which must outlive the plan.
void PrepareTexturePlan(TexturePlan& plan, const toolkit::SceneParamBank& P);

// What an octave's pixels share in one row: the depth terms.
struct OctaveRowTerms {
  int32_t pairSum;  // T1 + T3
  int32_t u1Phase, u4Phase, u6Phase;
};
std::array<OctaveRowTerms, 8> RowTerms(const TexturePlan& plan, int32_t depth);

// Everything a row's pixels depend on besides the plan.
struct SceneRowInputs {
  int32_t y = 0;
  SceneRow row;  // as BeginSceneRow(y) leaves it
  Rgb band;
  const HorizonProfile* profile = nullptr;
};

// Row y as 640 pixels of red, green, blue bytes: equal to ScenePixel(x, y) for x = 0..639 after
// BeginSceneRow(y), when the plan was made from the bank the row was set up with; in every kernel.
void SceneRowPixels(const TexturePlan& plan, const SceneRowInputs& inputs, uint8_t* rgb,
                    toolkit::Kernel kernel = toolkit::ChosenKernel());

// The forms behind SceneRowPixels: scene_rows.cpp, and scene_rows_lanes.cpp for every compiled target.
void SceneRowPixelsPortable(const TexturePlan& plan, const SceneRowInputs& inputs, uint8_t* rgb);
void SceneRowPixelsVector(const TexturePlan& plan, const SceneRowInputs& inputs, uint8_t* rgb,
                          toolkit::Kernel kernel);

}  // namespace scenegen
