// The platform's run functions (platform/runs.h) on the world's recorder and kept runs.
#include "platform/runs.h"

#include "engine/core/run_store.h"
#include "engine/core/world.h"

namespace zk::Runs {

namespace {
// Each function in this namespace reaches the engine through here, so a world must be current
// before any of them is called.
engine::World& W() { return *engine::World::Current(); }
// Built anew for each call: a RunStore holds only a reference to the world's documents, so nothing
// is lost between calls.
engine::RunStore Store() { return engine::RunStore(*W().GetDevices().documents); }
}  // namespace

std::optional<RunRecord> ThisRound() {
  const engine::RunRecorder& runs = W().Runs();
  if (!runs.Recording()) return std::nullopt;
  return runs.Take(W().FrameCount());
}

void KeepAsBest(const RunRecord& run) {
  std::string error;
  if (!Store().KeepBest(run, error)) W().Log("The best score's run was not kept: " + error);
}

std::optional<RunRecord> KeptBest() {
  std::string error;
  std::optional<RunRecord> run = Store().Best(error);
  // No run and an empty error is an ordinary answer and passes without a log line; only a filled
  // error is reported.
  if (!error.empty()) W().Log("The best score's run cannot be read: " + error);
  return run;
}

void RoundEnded(int score) {
  const std::optional<RunRecord> run = ThisRound();
  // Outside a recording there is no run to keep, so the round ends without a message.
  if (!run) return;
  std::string error;
  if (!Store().Add(score, *run, error)) W().Log("The round was not kept among the replays: " + error);
}

void ShowReplays() {
  W().Trace("service.window", {{"window", std::string("replays")}});
  W().GetDevices().gameService->ShowReplays(*W().GetDevices().documents);
}

}  // namespace zk::Runs
