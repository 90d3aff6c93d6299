#include "scenegen/scene_picture.h"

#include <algorithm>

#include "scenegen/scene_tables.h"
#include "toolkit/parallel.h"

namespace scenegen {

ScenePicture scenePicture;

namespace {

// Its set-up draws a new parameter set, so no row beyond it can be known before it is really set up.
constexpr int32_t kNewSetRow = 320;

}  // namespace

ScenePicture::~ScenePicture() {
  Settle();
  if (!helper_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  helper_.join();
}

void ScenePicture::Begin(const HorizonProfile& profile) {
  Settle();
  profile_ = profile;
  keys_.fill(std::nullopt);
  nextHandOver_ = -1;
}

void ScenePicture::Reset() {
  Settle();
  for (PlanSlot& slot : plans_) slot.id = 0;
  lastPlan_ = 0;
  keys_.fill(std::nullopt);
  nextHandOver_ = -1;
}

void ScenePicture::Settle() {
  if (!handedOver_) return;
  {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !pending_; });
  }
  inFlight_.fill(false);
  handedOver_ = false;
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
  // A pass uses two sets, one each side of row 320; the one used longer ago makes room, once the helper, which
  // may be reading it, is done.
  Settle();
  lastPlan_ = 1 - lastPlan_;
  PlanSlot& slot = plans_[lastPlan_];
  std::copy_n(live, slot.bank.size(), slot.bank.begin());
  PrepareTexturePlan(slot.plan, paramBank);
  slot.id = ++plansMade_;
  return slot;
}

const uint8_t* ScenePicture::Row(int32_t y, int32_t step) {
  if (inFlight_[y]) Settle();
  const PlanSlot& slot = PlanForLiveBank();
  const RowKey key{slot.id, scene.row, scene.BandColour};
  if (keys_[y] != key) {
    // Not there, or computed from other inputs: this row and the block after it, on all cores, now.
    Settle();
    Jobs jobs;
    jobs[0] = {y, key};
    const int count = 1 + RowsAhead(y, step, kBlockRows - 1, slot, jobs, 1);
    Compute(jobs.data(), count, slot);
    nextHandOver_ = y;
  }
  if (y == nextHandOver_) StartBlockAhead(y, step, slot);
  scene.row.lateralCursor += kSceneWidth * scene.row.depth;
  return Pixels(y);
}

int ScenePicture::RowsAhead(int32_t y, int32_t step, int window, const PlanSlot& slot, Jobs& jobs,
                            int first) const {
  int count = first;
  SceneState ahead = scene;
  int32_t next = y;
  for (int n = 0; n < window && count < kBlockRows; ++n) {
    next += step;
    if (next < 0 || next >= kSceneHeight || next == kNewSetRow) break;
    StartSceneRow(ahead, next);
    SetRowColours(ahead, paramBank, next);
    const RowKey key{slot.id, ahead.row, ahead.BandColour};
    if (keys_[next] != key) jobs[count++] = {next, key};
  }
  return count - first;
}

void ScenePicture::Compute(const Job* jobs, int count, const PlanSlot& slot) {
  toolkit::ParallelFor(0, count, [&](int i) {
    const Job& job = jobs[i];
    SceneRowPixels(slot.plan, {job.y, job.key.row, job.key.band, &profile_}, Pixels(job.y));
    keys_[job.y] = job.key;
  });
}

void ScenePicture::StartBlockAhead(int32_t y, int32_t step, const PlanSlot& slot) {
  // With one thread asked for, each block is computed when its first row's turn comes.
  if (toolkit::ThreadCount() == 1) return;
  Settle();
  Jobs jobs;
  const int count = RowsAhead(y, step, 2 * kBlockRows - 1, slot, jobs, 0);
  if (count == 0) return;
  // The next block goes out when the program reaches this one.
  nextHandOver_ = jobs[0].y;
  for (int i = 0; i < count; ++i) inFlight_[jobs[i].y] = true;
  if (!helper_.joinable()) helper_ = std::thread(&ScenePicture::Help, this);
  {
    std::lock_guard lock(mutex_);
    helperJobs_ = jobs;
    helperCount_ = count;
    helperSlot_ = &slot;
    pending_ = true;
  }
  wake_.notify_one();
  handedOver_ = true;
}

void ScenePicture::Help() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stopping_; });
    if (!pending_) return;
    lock.unlock();
    Compute(helperJobs_.data(), helperCount_, *helperSlot_);
    lock.lock();
    pending_ = false;
    done_.notify_all();
  }
}

}  // namespace scenegen
