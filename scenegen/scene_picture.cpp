#include "scenegen/scene_picture.h"

#include <algorithm>

#include "scenegen/scene_tables.h"

namespace scenegen {

void ScenePicture::Begin(const HorizonProfile& profile) {
  StopAhead();
  profile_ = profile;
  keys_.fill(std::nullopt);
}

void ScenePicture::End() { StopAhead(); }

const ScenePicture::PlanSlot& ScenePicture::PlanForLiveBank() {
  ProgramState& program = Program();
  const auto live = program.paramBank.P.begin();
  for (int i : {lastPlan_, 1 - lastPlan_}) {
    const PlanSlot& slot = plans_[i];
    if (slot.id != 0 && std::equal(slot.bank.begin(), slot.bank.end(), live)) {
      lastPlan_ = i;
      return slot;
    }
  }
  // A pass uses two sets, one each side of row 320; the one used longer ago makes room, once no worker reads it.
  StopAhead();
  lastPlan_ = 1 - lastPlan_;
  PlanSlot& slot = plans_[lastPlan_];
  std::copy_n(live, slot.bank.size(), slot.bank.begin());
  PrepareTexturePlan(slot.plan, program.paramBank);
  slot.id = ++plansMade_;
  return slot;
}

const uint8_t* ScenePicture::Row(int32_t y, int32_t step) {
  ProgramState& program = Program();
  if (jobOf_[y] >= 0) rows_.Wait(jobOf_[y]);
  const PlanSlot& slot = PlanForLiveBank();
  const RowKey key{slot.id, program.scene.row, program.scene.BandColour};
  if (keys_[y] != key) {
    // Not there, or computed from other inputs: this row now, and the rest of the pass as far as it is known.
    StartAhead(y, step, slot, key);
    rows_.Wait(0);
  }
  program.scene.row.lateralCursor += kPictureWidth * program.scene.row.depth;
  return Pixels(y);
}

void ScenePicture::StartAhead(int32_t y, int32_t step, const PlanSlot& slot, const RowKey& key) {
  ProgramState& program = Program();
  StopAhead();
  jobs_.assign(1, {y, key});
  // The rows that follow, set up on a copy exactly as the pass will set them up, up to the end of the pass or
  // to row 320, whichever comes first: its set-up draws a new parameter set, so no row beyond it can be known
  // before it is really set up.
  SceneState ahead = program.scene;
  for (int32_t next = y + step; next >= 0 && next < kPictureHeight && next != kHorizonRow; next += step) {
    StartSceneRow(ahead, next);
    SetRowColours(ahead, program.paramBank, next);
    const RowKey nextKey{slot.id, ahead.row, ahead.BandColour};
    if (keys_[next] != nextKey) jobs_.push_back({next, nextKey});
  }
  for (size_t i = 0; i < jobs_.size(); ++i) jobOf_[jobs_[i].y] = static_cast<int>(i);
  jobSlot_ = &slot;
  rows_.Start(static_cast<int>(jobs_.size()), [this](int i) {
    const Job& job = jobs_[i];
    SceneRowPixels(jobSlot_->plan, {job.y, job.key.row, job.key.band, &profile_}, Pixels(job.y));
    keys_[job.y] = job.key;
  });
}

void ScenePicture::StopAhead() {
  // Rows nobody has begun are dropped; those done keep their keys and pixels.
  rows_.Stop();
  for (const Job& job : jobs_) jobOf_[job.y] = -1;
  jobs_.clear();
}

}  // namespace scenegen
