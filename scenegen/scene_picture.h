#pragma once
// The rows of the current picture's passes, computed by the workers ahead of the row that is drawn or saved.
// A row ahead is set up on a copy of the scene state, with the bank it will really have, and is used only when
// the real set-up of that row gives the very same inputs: work done ahead never decides a pixel, and the real
// row set-up (with its new parameter set at row 320) still happens row by row in the pass's order.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "scenegen/scene_synthesis.h"
#include "scenegen/horizon_profile.h"
#include "scenegen/scene_rows.h"
#include "toolkit/fast/parallel.h"
#include "toolkit/fast/pixel_rows.h"

namespace scenegen {

class ScenePicture {
 public:
  // A new picture with its outline: forget every row.
  void Begin(const HorizonProfile& profile);
  // Called right after BeginSceneRow(y), with the pass's direction (+1 top-down, -1 bottom-up): row y's 640
  // pixels of red, green, blue bytes, as the row's ScenePixel calls give them. Moves the lateral cursor on as
  // those calls do.
  const uint8_t* Row(int32_t y, int32_t step);
  // Stops the work ahead; a program calls it before it ends.
  void End();

 private:
  // Everything a row's pixels depend on within one picture.
  struct RowKey {
    uint64_t plan = 0;
    SceneRow row;
    Rgb band;
    friend bool operator==(const RowKey&, const RowKey&) = default;
  };
  struct PlanSlot {
    uint64_t id = 0;  // 0 while empty
    std::array<int32_t, 161> bank{};  // the entries the texture reads
    TexturePlan plan{};
  };
  struct Job {
    int32_t y;
    RowKey key;
  };

  const PlanSlot& PlanForLiveBank();
  void StartAhead(int32_t y, int32_t step, const PlanSlot& slot, const RowKey& key);
  void StopAhead();
  uint8_t* Pixels(int32_t y) { return pixels_.Row(y); }

  HorizonProfile profile_{};
  std::array<PlanSlot, 2> plans_{};
  int lastPlan_ = 0;
  uint64_t plansMade_ = 0;
  toolkit::PixelRows pixels_{kPictureRowBytes, kPictureHeight};
  // A row's key is written with its pixels, by whoever computes it.
  std::array<std::optional<RowKey>, kPictureHeight> keys_{};
  // The rows handed to the workers, in the pass's order, and each row's place among them (-1: not handed).
  std::vector<Job> jobs_;
  std::array<int, kPictureHeight> jobOf_ = [] {
    std::array<int, kPictureHeight> none;
    none.fill(-1);
    return none;
  }();
  const PlanSlot* jobSlot_ = nullptr;
  // Last, so that it stops before the rest goes.
  toolkit::RowsAhead rows_;
};

}  // namespace scenegen
