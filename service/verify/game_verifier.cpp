// The pool of replay workers and the comparison of a replay's score with the claimed one.
#include "service/verify/game_verifier.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#ifndef ZARNIK_ASSETS_DIR
// The fallback is a relative path, so it depends on the directory the process runs in.
#define ZARNIK_ASSETS_DIR "assets"
#endif

namespace zk::service {

std::string BuiltInAssetsDir() { return ZARNIK_ASSETS_DIR; }

// Shared by the caller in Verify and a worker, so it survives a caller that gives up. `done` and
// `result` are guarded by mutex_; `cancelled` is atomic because the replay reads it without the
// lock.
struct GameRunVerifier::Job {
  RunRecord run;  // its text only while it waits: the worker reads it again
  std::atomic<bool> cancelled{false};
  bool done = false;
  ReplayResult result;
};

// The replayer reads options_, not the moved-from parameter, so options_ must stay declared before
// replayer_.
GameRunVerifier::GameRunVerifier(VerifierOptions options)
    : options_(std::move(options)),
      replayer_(options_.assetsDir.empty() ? BuiltInAssetsDir() : options_.assetsDir) {
  if (options_.workers < 1) throw std::runtime_error("a verifier needs at least one worker");
  versions_.insert(replayer_.GameVersion());
  versions_.insert(options_.knownVersions.begin(), options_.knownVersions.end());
  limits_.cpuSeconds = options_.cpuSecondsPerRun;
  // Minutes to frames at 60 a second: the default 15 minutes gives 54,000.
  limits_.maxFrames = static_cast<long long>(options_.maxRunMinutes) * 60 * 60;
  replay_ = [this](const RunRecord& run, engine::InputScript& script, const ReplayLimits& limits) {
    return replayer_.Play(run, script, limits);
  };
  // Workers start last because Work uses the members set above.
  for (int i = 0; i < options_.workers; ++i) workers_.emplace_back([this] { Work(); });
}

// The lock is released before joining, since a worker needs it to store its result and leave.
GameRunVerifier::~GameRunVerifier() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Runs still waiting are answered now; those being replayed stop at their next frame.
    for (const auto& job : queue_) {
      job->result.check = {RunVerdict::kBudgetSpent, "the service is stopping"};
      job->done = true;
    }
    queue_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

int GameRunVerifier::Waiting() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(queue_.size());
}

int GameRunVerifier::Replaying() {
  std::lock_guard lock(mutex_);
  return replaying_;
}

// Holds the lock except while reading and replaying, so other workers, Verify and the counters can
// proceed meanwhile.
void GameRunVerifier::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::shared_ptr<Job> job = queue_.front();
    queue_.pop_front();
    ++replaying_;
    lock.unlock();
    ReplayResult result;
    ReplayLimits limits = limits_;
    limits.cancelled = &job->cancelled;
    try {
      const ReadRun read = replayer_.Read(job->run, limits);
      result = read.script ? replay_(job->run, *read.script, limits) : ReplayResult{read.check, {}, 0, 0};
    } catch (const std::exception& e) {
      // An exception leaving a thread's function would end the whole process, so it becomes a
      // verdict for this one run.
      result.check = {RunVerdict::kMalformedRun, std::string("the replay failed: ") + e.what()};
    }
    lock.lock();
    --replaying_;
    job->result = std::move(result);
    job->done = true;
    // Idle workers and waiting callers share one condition variable; notify_one could wake the
    // wrong one.
    wake_.notify_all();
  }
}

namespace {
std::string Quoted(const std::string& s) { return "\"" + s.substr(0, 64) + "\""; }
}  // namespace

// The checks that need no worker come first, on the caller's thread, so a run they refuse takes no
// place in the queue.
RunCheck GameRunVerifier::Verify(const ScoreEntry& claimed) {
  if (!claimed.run) return {RunVerdict::kNoRun, {}};
  const RunRecord& run = *claimed.run;
  if (versions_.count(run.version) == 0) return {RunVerdict::kUnknownVersion, Quoted(run.version)};
  ReadRun read = replayer_.Read(run, limits_);
  if (read.check.verdict != RunVerdict::kVerified) return read.check;

  auto job = std::make_shared<Job>();
  job->run = run;
  std::unique_lock lock(mutex_);
  if (stopping_) return {RunVerdict::kBudgetSpent, "the service is stopping"};
  if (static_cast<int>(queue_.size()) >= options_.queueLimit) return {RunVerdict::kQueueFull, {}};
  queue_.push_back(job);
  wake_.notify_all();
  // However the replay behaves, the caller waits a bounded time: the runs ahead of it, then its
  // own, each at most its budget, with room for a busy machine.
  const double ahead = static_cast<double>(queue_.size() + static_cast<std::size_t>(replaying_)) /
                       static_cast<double>(options_.workers);
  // This job is already in the queue and counts in `ahead`. With 2 workers, 5 seconds a run, 3
  // queued and 2 being replayed, `ahead` is 2.5 and the wait at most 3.5 * 5 * 4 + 5 = 75 seconds.
  const auto patience = std::chrono::duration<double>((ahead + 1) * options_.cpuSecondsPerRun * 4 + 5);
  if (!wake_.wait_for(lock, patience, [&] { return job->done; })) {
    // The flag stops a replay already begun; a job still queued is taken out, so no worker spends
    // time on it.
    job->cancelled = true;
    const auto waiting = std::find(queue_.begin(), queue_.end(), job);
    if (waiting != queue_.end()) queue_.erase(waiting);
    return {RunVerdict::kBudgetSpent, "the replay did not end in time"};
  }
  const ReplayResult& r = job->result;
  if (r.check.verdict != RunVerdict::kVerified) return r.check;
  if (!r.posted) return {RunVerdict::kScoreDiffers, "it posted none"};
  const PostedDuringReplay& p = *r.posted;
  // The scene is compared with the run's and the table with the claim's, before the score's value
  // and texts.
  if (p.scene != run.scene || p.table != claimed.table)
    return {RunVerdict::kSceneDiffers, "in " + Quoted(p.scene) + ", table " + std::to_string(p.table)};
  if (p.value != claimed.value || p.display != claimed.display || p.extra != claimed.extra)
    return {RunVerdict::kScoreDiffers, std::to_string(p.value) + ", shown as " + Quoted(p.display) + ", noted " +
                                           Quoted(p.extra)};
  return {RunVerdict::kVerified, {}};
}

// Turns the constructor's exceptions, such as unreadable assets or fewer than one worker, into
// null with a message.
std::shared_ptr<RunVerifier> MakeGameRunVerifier(const VerifierOptions& options, std::string& error) {
  try {
    return std::make_shared<GameRunVerifier>(options);
  } catch (const std::exception& e) {
    error = std::string("the service cannot replay runs: ") + e.what();
    return nullptr;
  }
}

}  // namespace zk::service
