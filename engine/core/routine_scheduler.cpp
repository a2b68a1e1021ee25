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

RoutineScheduler::~RoutineScheduler() { StopAll(); }

void RoutineScheduler::Start(Script& owner, Routine routine, long long frame, double gameTime,
                             double realTime) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  if (h.done()) {
    h.destroy();
    return;
  }
  const std::uint64_t id = nextId_++;
  entries_[id] = Entry{h, &owner, frame, false, false};
  byOwner_[&owner].push_back(id);
  Schedule(id, frame, gameTime, realTime);
}

void RoutineScheduler::Schedule(std::uint64_t id, long long frame, double gameTime, double realTime) {
  Entry& e = entries_.at(id);
  e.frame = frame;
  const WaitSpec& w = Routine::Innermost(e.handle).promise().wait;
  switch (w.kind) {
    case WaitSpec::Kind::GameSeconds:
      gameTimers_.push({gameTime + w.seconds, id});
      break;
    case WaitSpec::Kind::RealSeconds:
      realTimers_.push({realTime + w.seconds, id});
      break;
    case WaitSpec::Kind::EndOfFrame:
      endOfFrame_.push_back(id);
      break;
    case WaitSpec::Kind::Condition:
    case WaitSpec::Kind::Request:
      polled_.push_back(id);
      break;
    case WaitSpec::Kind::NextFrame:
    case WaitSpec::Kind::None:
      nextFrame_.push_back(id);
      break;
  }
}

void RoutineScheduler::ResumeDue(long long frame, double gameTime, double realTime) {
  std::vector<std::uint64_t> due;
  auto drain = [&](TimerHeap& heap, double now) {
    std::vector<Timer> later;  // due by time but begun this very frame: next frame at the earliest
    while (!heap.empty() && heap.top().due <= now + kTimeSlack) {
      Timer t = heap.top();
      heap.pop();
      auto it = entries_.find(t.id);
      if (it == entries_.end() || it->second.stopped) continue;
      if (it->second.frame >= frame) {
        later.push_back(t);
        continue;
      }
      due.push_back(t.id);
    }
    for (const Timer& t : later) heap.push(t);
  };
  drain(gameTimers_, gameTime);
  drain(realTimers_, realTime);

  std::vector<std::uint64_t> keep;
  for (std::uint64_t id : nextFrame_) {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.stopped) continue;
    (it->second.frame < frame ? due : keep).push_back(id);
  }
  nextFrame_.swap(keep);
  keep.clear();
  for (std::uint64_t id : polled_) {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.stopped) continue;
    const WaitSpec& w = Routine::Innermost(it->second.handle).promise().wait;
    bool ready = false;
    if (it->second.frame < frame) {
      if (w.kind == WaitSpec::Kind::Condition) ready = !w.condition || w.condition();
      else ready = !w.request || w.request->IsDone();
    }
    (ready ? due : keep).push_back(id);
  }
  polled_.swap(keep);

  // Scheduling order keeps runs reproducible whatever the mix of wait kinds.
  std::sort(due.begin(), due.end());
  for (std::uint64_t id : due) Resume(id, frame, gameTime, realTime);
}

void RoutineScheduler::ResumeEndOfFrame(long long frame, double gameTime, double realTime) {
  std::vector<std::uint64_t> due;
  due.swap(endOfFrame_);
  for (std::uint64_t id : due) Resume(id, frame, gameTime, realTime);
}

void RoutineScheduler::Resume(std::uint64_t id, long long frame, double gameTime, double realTime) {
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.stopped) return;
  it->second.running = true;
  {
    const RunningScript running(it->second.owner);
    Routine::Handle root = it->second.handle;
    for (;;) {
      Routine::Handle waiting = Routine::Innermost(root);
      waiting.resume();
      if (!waiting.done() || waiting == root) break;
      // An awaited Routine has finished: the one that awaited it goes on in the same frame.
      Routine::Handle parent = root;
      while (parent.promise().child != waiting) parent = parent.promise().child;
      parent.promise().child = {};
      if (entries_.at(id).stopped) break;
    }
  }
  it = entries_.find(id);
  it->second.running = false;
  if (it->second.stopped || it->second.handle.done()) {
    Free(id);
    return;
  }
  Schedule(id, frame, gameTime, realTime);
}

void RoutineScheduler::Free(std::uint64_t id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry e = it->second;
  entries_.erase(it);
  auto o = byOwner_.find(e.owner);
  if (o != byOwner_.end()) {
    auto& ids = o->second;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    if (ids.empty()) byOwner_.erase(o);
  }
  e.handle.destroy();
}

void RoutineScheduler::StopOwner(Script* owner) {
  auto o = byOwner_.find(owner);
  if (o == byOwner_.end()) return;
  std::vector<std::uint64_t> ids = o->second;
  for (std::uint64_t id : ids) {
    Entry& e = entries_.at(id);
    e.stopped = true;
    // A Routine that stops its own object is still on the stack: free it when it yields.
    if (!e.running) Free(id);
  }
}

void RoutineScheduler::StopAll() {
  std::vector<std::uint64_t> ids;
  for (auto& [id, e] : entries_) {
    e.stopped = true;
    if (!e.running) ids.push_back(id);
  }
  for (std::uint64_t id : ids) Free(id);
}

}  // namespace zk::engine
