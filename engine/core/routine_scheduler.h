// Keeps suspended Routines and resumes each when its wait is over. A Routine waiting on
// time costs nothing per frame until its moment comes (timers are kept in heaps).
#pragma once

#include <cstdint>
#include <queue>
#include <unordered_map>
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
  std::size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    Routine::Handle handle;
    Script* owner = nullptr;
    long long frame = 0;  // the frame in which the current wait began
    bool running = false;
    bool stopped = false;
  };
  struct Timer {
    double due;
    std::uint64_t id;
    bool operator>(const Timer& o) const { return due != o.due ? due > o.due : id > o.id; }
  };
  using TimerHeap = std::priority_queue<Timer, std::vector<Timer>, std::greater<Timer>>;

  void Schedule(std::uint64_t id, long long frame, double gameTime, double realTime);
  void Resume(std::uint64_t id, long long frame, double gameTime, double realTime);
  void Free(std::uint64_t id);

  std::unordered_map<std::uint64_t, Entry> entries_;
  std::unordered_map<Script*, std::vector<std::uint64_t>> byOwner_;
  TimerHeap gameTimers_, realTimers_;
  std::vector<std::uint64_t> nextFrame_, endOfFrame_, polled_;
  std::uint64_t nextId_ = 1;
};

}  // namespace zk::engine
