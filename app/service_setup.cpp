#include "app/service_setup.h"

#include "backends/native/service_client.h"
#include "service/device/embedded_api.h"

namespace zk::app {

ServiceChoice ChooseService(const std::string& urlFlag, const std::string& caFlag,
                            const std::map<std::string, std::string>& settings) {
  auto setting = [&](const char* name) {
    auto it = settings.find(name);
    return it == settings.end() ? std::string() : it->second;
  };
  return {urlFlag.empty() ? setting("serviceUrl") : urlFlag, caFlag.empty() ? setting("serviceCaFile") : caFlag};
}

std::shared_ptr<service::ServiceDevice> MakeServiceDevice(const ServiceChoice& choice, const std::string& dataDir,
                                                          std::string& error) {
  std::shared_ptr<service::AsyncApi> api;
  if (!choice.url.empty()) {
    if (!native::ServiceClient::CheckUrl(choice.url, error)) return nullptr;
    api = std::make_shared<native::ServiceClient>(
        native::ServiceClient::Options{choice.url, choice.caFile, dataDir + "/service-session"});
  } else {
    try {
      api = std::make_shared<service::EmbeddedApi>(dataDir);
    } catch (const std::exception& e) {
      error = std::string("the game service cannot start: ") + e.what();
      return nullptr;
    }
  }
  return std::make_shared<service::ServiceDevice>(std::move(api));
}

}  // namespace zk::app
