// Keeps suspended Routines and resumes each when its wait is over. A Routine waiting on
// time costs nothing per frame until its moment comes (timers are kept in heaps).
#pragma once

#include <cstdint>
#include <queue>
#include <vector>

#include "platform/routine.h"

namespace zk {
class Script;
}

namespace zk::engine {

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Takes a Routine that has already run to its first wait.
  void Start(Script& owner, Routine routine, long long frame, double gameTime, double realTime);
  // Resumes the Routines due in this frame (game and real time, next frame, conditions,
  // requests), in the order they were scheduled.
  void ResumeDue(long long frame, double gameTime, double realTime);
  // Resumes the Routines waiting for the end of this frame.
  void ResumeEndOfFrame(long long frame, double gameTime, double realTime);
  // Ends every Routine of `owner`.
  void StopOwner(Script* owner);
  void StopAll();
  std::size_t Count() const { return live_; }

 private:
  static constexpr std::uint32_t kNoSlot = ~0u;
  // A Routine in its slot. Its id counts the Routines started (never reused): resuming in id
  // order keeps runs reproducible. The Routines of one Script are chained through their slots
  // from the Script itself, so that stopping a Script's Routines searches nothing.
  struct Entry {
    Routine::Handle handle;
    Script* owner = nullptr;
    std::uint64_t id = 0;  // 0: a free slot
    long long frame = 0;   // the frame in which the current wait began
    bool running = false;
    bool stopped = false;
    bool chained = true;  // in its Script's chain
    std::uint32_t prevOfOwner = kNoSlot, nextOfOwner = kNoSlot;  // newer, older
  };
  // A wait's place in a heap or list: the slot, and the id that was in it (a slot freed and
  // taken again holds another id).
  struct Waiting {
    std::uint64_t id;
    std::uint32_t slot;
  };
  struct Timer {
    double due;
    Waiting who;
    bool operator>(const Timer& o) const { return due != o.due ? due > o.due : who.id > o.who.id; }
  };
  using TimerHeap = std::priority_queue<Timer, std::vector<Timer>, std::greater<Timer>>;

  // The live entry a wait names, or none.
  Entry* Find(Waiting w) {
    Entry* e = w.slot < slots_.size() ? &slots_[w.slot] : nullptr;
    return e && e->id == w.id ? e : nullptr;
  }
  void Schedule(std::uint32_t slot, long long frame, double gameTime, double realTime);
  void Resume(Waiting w, long long frame, double gameTime, double realTime);
  void Free(std::uint32_t slot);
  void Unchain(Entry& e);

  std::vector<Entry> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::size_t live_ = 0;
  TimerHeap gameTimers_, realTimers_;
  std::vector<Waiting> nextFrame_, endOfFrame_, polled_;
  std::uint64_t nextId_ = 1;
};

}  // namespace zk::engine
