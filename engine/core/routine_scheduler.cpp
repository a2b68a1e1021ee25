// Routine scheduling: heaps for timed waits, lists for frame, condition and request waits.
#include "engine/core/routine_scheduler.h"

#include "engine/core/world.h"

#include <algorithm>

#include "platform/web.h"

namespace zk::engine {

namespace {
// Frame times are sums of small steps; a wait of 2 s must not miss its frame by rounding.
constexpr double kTimeSlack = 1e-7;
}  // namespace

}  // namespace zk::engine

namespace zk {

// Compiled once here rather than inline in the header: a coroutine defined in a header and
// instantiated in many files trips one compiler's debug information under the sanitizers.
Routine HoldFlag(bool& flag, detail::WaitAwaiter wait) {
  flag = true;
  co_await std::move(wait);
  flag = false;
}

}  // namespace zk

namespace zk::engine {

// Runs the same path as an explicit StopAll, so suspended coroutine frames are destroyed and their
// locals released with the scheduler.
RoutineScheduler::~RoutineScheduler() { StopAll(); }

void RoutineScheduler::Start(Script& owner, Routine routine, long long frame, double gameTime,
                             double realTime) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  if (h.done()) {
    h.destroy();
    return;
  }
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Entry& e = slots_[slot];
  e = Entry{h, &owner, nextId_++, frame, false, false, true, kNoSlot, owner.routines_};
  if (owner.routines_ != kNoSlot) slots_[owner.routines_].prevOfOwner = slot;
  owner.routines_ = slot;
  ++live_;
  Schedule(slot, frame, gameTime, realTime);
}

void RoutineScheduler::Schedule(std::uint32_t slot, long long frame, double gameTime, double realTime) {
  Entry& e = slots_[slot];
  e.frame = frame;
  const Waiting who{e.id, slot};
  const WaitSpec& w = Routine::Innermost(e.handle).promise().wait;
  switch (w.kind) {
    case WaitSpec::Kind::GameSeconds:
      gameTimers_.push({gameTime + w.seconds, who});
      break;
    case WaitSpec::Kind::RealSeconds:
      realTimers_.push({realTime + w.seconds, who});
      break;
    case WaitSpec::Kind::EndOfFrame:
      endOfFrame_.push_back(who);
      break;
    case WaitSpec::Kind::Condition:
    case WaitSpec::Kind::Request:
      polled_.push_back(who);
      break;
    case WaitSpec::Kind::NextFrame:
    case WaitSpec::Kind::None:
      nextFrame_.push_back(who);
      break;
  }
}

void RoutineScheduler::ResumeDue(long long frame, double gameTime, double realTime) {
  std::vector<Waiting> due;
  auto drain = [&](TimerHeap& heap, double now) {
    std::vector<Timer> later;  // due by time but begun this very frame: next frame at the earliest
    while (!heap.empty() && heap.top().due <= now + kTimeSlack) {
      Timer t = heap.top();
      heap.pop();
      const Entry* e = Find(t.who);
      if (!e || e->stopped) continue;
      if (e->frame >= frame) {
        later.push_back(t);
        continue;
      }
      due.push_back(t.who);
    }
    for (const Timer& t : later) heap.push(t);
  };
  drain(gameTimers_, gameTime);
  drain(realTimers_, realTime);

  std::vector<Waiting> keep;
  for (const Waiting& w : nextFrame_) {
    const Entry* e = Find(w);
    if (!e || e->stopped) continue;
    (e->frame < frame ? due : keep).push_back(w);
  }
  nextFrame_.swap(keep);
  keep.clear();
  for (const Waiting& who : polled_) {
    const Entry* e = Find(who);
    if (!e || e->stopped) continue;
    const WaitSpec& w = Routine::Innermost(e->handle).promise().wait;
    bool ready = false;
    if (e->frame < frame) {
      if (w.kind == WaitSpec::Kind::Condition) ready = !w.condition || w.condition();
      else ready = !w.request || w.request->IsDone();
    }
    (ready ? due : keep).push_back(who);
  }
  polled_.swap(keep);

  // Scheduling order keeps runs reproducible whatever the mix of wait kinds.
  std::sort(due.begin(), due.end(), [](const Waiting& a, const Waiting& b) { return a.id < b.id; });
  for (const Waiting& w : due) Resume(w, frame, gameTime, realTime);
}

void RoutineScheduler::ResumeEndOfFrame(long long frame, double gameTime, double realTime) {
  std::vector<Waiting> due;
  due.swap(endOfFrame_);
  for (const Waiting& w : due) Resume(w, frame, gameTime, realTime);
}

void RoutineScheduler::Resume(Waiting who, long long frame, double gameTime, double realTime) {
  Entry* e = Find(who);
  if (!e || e->stopped) return;
  e->running = true;
  {
    const RunningScript running(e->owner);
    Routine::Handle root = e->handle;
    for (;;) {
      Routine::Handle waiting = Routine::Innermost(root);
      waiting.resume();
      if (!waiting.done() || waiting == root) break;
      // An awaited Routine has finished: the one that awaited it goes on in the same frame.
      Routine::Handle parent = root;
      while (parent.promise().child != waiting) parent = parent.promise().child;
      parent.promise().child = {};
      if (slots_[who.slot].stopped) break;
    }
  }
  // The Routine may have started others: the table may have moved.
  Entry& after = slots_[who.slot];
  after.running = false;
  if (after.stopped || after.handle.done()) {
    Free(who.slot);
    return;
  }
  Schedule(who.slot, frame, gameTime, realTime);
}

void RoutineScheduler::Unchain(Entry& e) {
  if (!e.chained) return;
  if (e.prevOfOwner != kNoSlot) slots_[e.prevOfOwner].nextOfOwner = e.nextOfOwner;
  else e.owner->routines_ = e.nextOfOwner;
  if (e.nextOfOwner != kNoSlot) slots_[e.nextOfOwner].prevOfOwner = e.prevOfOwner;
  e.prevOfOwner = e.nextOfOwner = kNoSlot;
  e.chained = false;
}

void RoutineScheduler::Free(std::uint32_t slot) {
  Entry& e = slots_[slot];
  if (e.id == 0) return;
  Unchain(e);
  Routine::Handle handle = e.handle;
  e = Entry{};
  freeSlots_.push_back(slot);
  --live_;
  // Last: the Routine's frame may hold what frees other things.
  handle.destroy();
}

void RoutineScheduler::StopOwner(Script* owner) {
  // Oldest first, as they were started (the chain begins with the newest).
  std::uint32_t slot = owner->routines_;
  if (slot == kNoSlot) return;
  while (slots_[slot].nextOfOwner != kNoSlot) slot = slots_[slot].nextOfOwner;
  while (slot != kNoSlot) {
    Entry& e = slots_[slot];
    const std::uint32_t newer = e.prevOfOwner;
    e.stopped = true;
    // A Routine that stops its own object is still on the stack: free it when it yields. It
    // leaves the Script's chain now, as the Script may be freed before then.
    if (e.running) Unchain(e);
    else Free(slot);
    slot = newer;
  }
}

void RoutineScheduler::StopAll() {
  for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
    Entry& e = slots_[slot];
    if (e.id == 0) continue;
    e.stopped = true;
    if (!e.running) Free(slot);
  }
}

}  // namespace zk::engine
