// The settings document in the browser's storage (localStorage), written on every change.
// When the storage is switched off or full the game runs on with its settings in memory, and
// the page and the log say so in one line.
#pragma once

#include <optional>
#include <string>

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

// One text of the page's storage under `key`: none when nothing is kept or the storage cannot
// be used. Writing an empty text removes it; false when it could not be written.
std::optional<std::string> ReadPageStorage(const std::string& key);
bool WritePageStorage(const std::string& key, const std::string& text);

}  // namespace zk::web
