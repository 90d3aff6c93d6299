#pragma once
// The rows of the current picture's passes, computed on all cores ahead of the row that is drawn or saved: a
// helper thread works one block of rows ahead while the program stores the block before it. A row ahead is set
// up on a copy of the scene state, with the bank it will really have, and is used only when the real set-up of
// that row gives the very same inputs: work done ahead never decides a pixel, and the real row set-up (with its
// new parameter set at row 320) still happens row by row in the pass's order.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "scenegen/colour_model.h"
#include "scenegen/horizon_profile.h"
#include "scenegen/scene_rows.h"

namespace scenegen {

class ScenePicture {
 public:
  ScenePicture() = default;
  ScenePicture(const ScenePicture&) = delete;
  ScenePicture& operator=(const ScenePicture&) = delete;
  ~ScenePicture();

  // A new picture with its outline: forget every row.
  void Begin(const HorizonProfile& profile);
  // Called right after BeginSceneRow(y), with the pass's direction (+1 top-down, -1 bottom-up): row y's 640
  // pixels of red, green, blue bytes, as the row's ScenePixel calls give them. Moves the lateral cursor on as
  // those calls do.
  const uint8_t* Row(int32_t y, int32_t step);
  // Nothing planned or computed, as at start-up.
  void Reset();
  // Returns once no row is computed in the background any more; a program calls it before it ends.
  void Settle();

 private:
  static constexpr int kBlockRows = 32;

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
  using Jobs = std::array<Job, kBlockRows>;

  const PlanSlot& PlanForLiveBank();
  // The rows after y in the pass's direction, up to window of them, set up on a copy of the scene state as far
  // as the bank is known, that are not there yet with those inputs; at most kBlockRows - first, from jobs[first].
  int RowsAhead(int32_t y, int32_t step, int window, const PlanSlot& slot, Jobs& jobs, int first) const;
  void Compute(const Job* jobs, int count, const PlanSlot& slot);
  void StartBlockAhead(int32_t y, int32_t step, const PlanSlot& slot);
  void Help();
  uint8_t* Pixels(int32_t y) { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * kSceneRowBytes; }

  HorizonProfile profile_{};
  std::array<PlanSlot, 2> plans_{};
  int lastPlan_ = 0;
  uint64_t plansMade_ = 0;
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(static_cast<size_t>(kSceneRowBytes) * kSceneHeight);
  // A row's key is written with its pixels; the helper writes only rows marked in flight.
  std::array<std::optional<RowKey>, kSceneHeight> keys_{};

  // The program's thread only.
  std::array<bool, kSceneHeight> inFlight_{};
  bool handedOver_ = false;    // a block went to the helper and was not settled yet
  int32_t nextHandOver_ = -1;  // the row whose turn starts the next block ahead

  // Shared with the helper.
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  Jobs helperJobs_{};
  int helperCount_ = 0;
  const PlanSlot* helperSlot_ = nullptr;
  bool pending_ = false, stopping_ = false;
  std::thread helper_;
};

extern ScenePicture scenePicture;

}  // namespace scenegen
