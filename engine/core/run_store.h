// The runs the game keeps in the data folder: the player's last rounds (ten, the oldest dropped
// first) and the run kept beside the best score. Each run is a document of its own, replaced
// whole in one step, so a torn file loses that run alone and is refused with a message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/devices.h"
#include "platform/score_entry.h"

namespace zk::engine {

// One kept round: its place in the order of play (1 for the first ever kept), its score, its run.
struct StoredRun {
  long long number = 0;
  int score = 0;
  RunRecord run;
};

// A run as its document holds it, and back; false with `error` saying what is wrong.
std::string RunDocument(const StoredRun& run);
bool ReadRunDocument(const std::string& text, StoredRun& out, std::string& error);

// A run from a file: a kept round's document, or an input script that names its scene on its
// first line ("# scene: NAME") and may name its seed ("# seed: N", else `seed`). False with
// `error` saying what is missing.
bool ReadRunFile(const std::string& text, std::uint64_t seed, RunRecord& out, std::string& error);

class RunStore {
 public:
  static constexpr int kKept = 10;
  explicit RunStore(DocumentStore& documents) : documents_(documents) {}

  // The kept rounds, newest first. A document that cannot be read is left where it is and
  // named in `problems`, one line each.
  std::vector<StoredRun> List(std::vector<std::string>& problems);
  // Keeps a round that just ended; with ten kept, the oldest goes. Its number, or 0 with `error`.
  long long Add(int score, const RunRecord& run, std::string& error);
  // Forgets the kept round of that number; false with `error` when none is kept.
  bool Remove(long long number, std::string& error);

  // The run kept with the best score, replaced by the next best's.
  bool KeepBest(const RunRecord& run, std::string& error);
  std::optional<RunRecord> Best(std::string& error);

 private:
  std::string SlotName(int slot) const { return "replay-" + std::to_string(slot) + ".json"; }
  DocumentStore& documents_;
};

// Documents held in memory (the fallback of a world without a data folder, and tests).
class MemoryDocuments : public DocumentStore {
 public:
  std::shared_ptr<SettingsBackend> Open(const std::string& name) override;

 private:
  std::vector<std::pair<std::string, std::shared_ptr<SettingsBackend>>> documents_;
};

}  // namespace zk::engine
