// The web build's headless devices under node: the same settings file as natively (node's
// file system is the host's), no network and no password hash (neither has a library here).
#include <memory>

#include "app/target_devices.h"
#include "backends/desktop/file_settings_backend.h"
#include "engine/headless/headless_devices.h"

namespace zk::app {

void AddTargetDevices(const std::string& dataDir, engine::Devices& dev) {
  dev.settings = std::make_shared<native::FileSettingsBackend>(dataDir);
  dev.web = std::make_shared<engine::NullWeb>();
  dev.hasher = std::make_shared<engine::NullHasher>();
  dev.documents = std::make_shared<native::FileDocuments>(dataDir);
}

}  // namespace zk::app
