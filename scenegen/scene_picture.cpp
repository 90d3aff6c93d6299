#include "scenegen/scene_picture.h"

#include <algorithm>

#include "scenegen/scene_tables.h"
#include "toolkit/parallel.h"

namespace scenegen {

ScenePicture scenePicture;

namespace {

// Rows computed ahead at a time: enough to keep every core busy, few enough to waste little when a button
// abandons the picture.
constexpr int32_t kRowsAhead = 32;

// Its set-up draws a new parameter set, so no row beyond it can be known before it is really set up.
constexpr int32_t kNewSetRow = 320;

}  // namespace

void ScenePicture::Begin(const HorizonProfile& profile) {
  profile_ = profile;
  keys_.fill(std::nullopt);
}

void ScenePicture::Reset() {
  for (PlanSlot& slot : plans_) slot.id = 0;
  lastPlan_ = 0;
  keys_.fill(std::nullopt);
}

const ScenePicture::PlanSlot& ScenePicture::PlanForLiveBank() {
  const auto live = paramBank.P.begin();
  for (int i : {lastPlan_, 1 - lastPlan_}) {
    const PlanSlot& slot = plans_[i];
    if (slot.id != 0 && std::equal(slot.bank.begin(), slot.bank.end(), live)) {
      lastPlan_ = i;
      return slot;
    }
  }
  // A pass uses two sets, one each side of row 320; the one used longer ago makes room.
  lastPlan_ = 1 - lastPlan_;
  PlanSlot& slot = plans_[lastPlan_];
  std::copy_n(live, slot.bank.size(), slot.bank.begin());
  PrepareTexturePlan(slot.plan, paramBank);
  slot.id = ++plansMade_;
  return slot;
}

const uint8_t* ScenePicture::Row(int32_t y, int32_t step) {
  const PlanSlot& slot = PlanForLiveBank();
  if (keys_[y] != RowKey{slot.id, scene.row, scene.BandColour}) ComputeAhead(y, step, slot);
  scene.row.lateralCursor += kSceneWidth * scene.row.depth;
  return Pixels(y);
}

void ScenePicture::ComputeAhead(int32_t y, int32_t step, const PlanSlot& slot) {
  struct Job {
    int32_t y;
    RowKey key;
  };
  std::array<Job, kRowsAhead> jobs;
  int count = 0;
  // The rows that follow, set up on a copy exactly as the pass will set them up, as far as the bank is known.
  SceneState ahead = scene;
  for (int32_t next = y; count < kRowsAhead; next += step) {
    if (next != y) {
      if (next < 0 || next >= kSceneHeight || next == kNewSetRow) break;
      StartSceneRow(ahead, next);
      SetRowColours(ahead, paramBank, next);
    }
    const RowKey key{slot.id, ahead.row, ahead.BandColour};
    if (keys_[next] != key) jobs[count++] = {next, key};
  }
  toolkit::ParallelFor(0, count, [&](int i) {
    const Job& job = jobs[i];
    SceneRowPixels(slot.plan, {job.y, job.key.row, job.key.band, &profile_}, Pixels(job.y));
    keys_[job.y] = job.key;
  });
}

}  // namespace scenegen
