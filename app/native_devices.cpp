// The native target's devices: the settings file, HTTP through libcurl, the "$2a$" hash.
#include <memory>

#include "app/target_devices.h"
#include "backends/desktop/crypt_hasher.h"
#include "backends/desktop/curl_web.h"
#include "backends/desktop/file_settings_backend.h"

namespace zk::app {

void AddTargetDevices(const std::string& dataDir, engine::Devices& dev) {
  dev.settings = std::make_shared<native::FileSettingsBackend>(dataDir);
  dev.web = std::make_shared<native::CurlWeb>();
  dev.hasher = std::make_shared<native::CryptHasher>();
  dev.documents = std::make_shared<native::FileDocuments>(dataDir);
}

}  // namespace zk::app
