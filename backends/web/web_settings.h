// The settings document in the browser's storage (localStorage), written on every change.
// When the storage is switched off or full the game runs on with its settings in memory, and
// the page and the log say so in one line.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/devices.h"

namespace zk::web {

class WebSettingsBackend : public zk::engine::SettingsBackend {
 public:
  // `key` names the document in the page's storage.
  explicit WebSettingsBackend(std::string key = "zarnik.settings") : key_(std::move(key)) {}
  std::optional<std::string> Load(std::string& error) override;
  bool Save(const std::string& document, std::string& error) override;
  std::string KeepAside() override;

 private:
  std::string key_;
};

// The kept runs (the last rounds and the best score's run) in the browser's storage, each under
// "zarnik.replays/NAME", so that the Replays list outlives the visit. A run longer than
// kLongestRun characters (about five minutes of play) is not kept there, and neither is one
// the full storage refuses: the round is then kept for this visit only, the older kept rounds
// stay as they are, and the page says so once.
class WebRunDocuments : public zk::engine::DocumentStore {
 public:
  static constexpr std::size_t kLongestRun = 600 * 1024;
  std::shared_ptr<zk::engine::SettingsBackend> Open(const std::string& name) override;

 private:
  std::vector<std::pair<std::string, std::string>> visitOnly_;  // the runs the storage did not take
};

// One text of the page's storage under `key`: none when nothing is kept or the storage cannot
// be used. Writing an empty text removes it; false when it could not be written.
std::optional<std::string> ReadPageStorage(const std::string& key);
bool WritePageStorage(const std::string& key, const std::string& text);

}  // namespace zk::web
