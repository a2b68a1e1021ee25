#include "app/service_setup.h"

#include "backends/desktop/service_client.h"
#include "engine/core/game_service_factory.h"
#include "platform/platform.h"
#include "service/device/embedded_api.h"
#include "service/device/service_device.h"
#include "service/verify/game_verifier.h"

namespace zk::app {

namespace {
constexpr const char* kTrustNotice = "The game service cannot be trusted: see the log";

std::string Setting(const std::map<std::string, std::string>& settings, const char* name) {
  auto it = settings.find(name);
  return it == settings.end() ? std::string() : it->second;
}
}  // namespace

void RegisterServiceForms() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterGameService("local", [](const engine::GameServiceContext& c,
                                          std::string& error) -> std::shared_ptr<engine::GameServiceDevice> {
    try {
      // The local board verifies as the server's does: each run replayed with this game's assets.
      service::ServiceOptions options;
      std::string why;
      options.verifier = service::MakeGameRunVerifier({.assetsDir = c.assetsDir, .workers = 1}, why);
      if (!options.verifier && c.log) c.log("Game service: " + why);
      // The window's frames go on while a run is replayed; a headless run's answers come on the
      // next frame, as the server's do.
      const bool lockstep = Setting(c.settings, "serviceLockstep") == "1";
      return std::make_shared<service::ServiceDevice>(
          std::make_shared<service::EmbeddedApi>(c.dataDir, options, c.log, lockstep));
    } catch (const std::exception& e) {
      error = std::string("the embedded game service cannot start: ") + e.what();
      return nullptr;
    }
  });
  engine::RegisterGameService("server", [](const engine::GameServiceContext& c,
                                           std::string& error) -> std::shared_ptr<engine::GameServiceDevice> {
    const std::string url = Setting(c.settings, "serviceUrl");
    if (url.empty()) {
      error = "no server address: give --service-url or the setting \"serviceUrl\"";
      return nullptr;
    }
    if (!native::ServiceClient::CheckUrl(url, error)) return nullptr;
    return std::make_shared<service::ServiceDevice>(std::make_shared<native::ServiceClient>(
        native::ServiceClient::Options{.baseUrl = url,
                                       .caFile = Setting(c.settings, "serviceCaFile"),
                                       .sessionFile = c.dataDir + "/service-session",
                                       .lockstep = Setting(c.settings, "serviceLockstep") == "1",
                                       .trouble = [log = c.log](const std::string& trouble) {
                                         // One line in the log, and a word on screen.
                                         if (log) log("Game service: " + trouble);
                                         GameService::Notify(kTrustNotice, {});
                                       }}));
  });
}

std::string ServiceName(const Options& o, std::map<std::string, std::string>& settings) {
  if (!o.serviceCa.empty()) settings["serviceCaFile"] = o.serviceCa;
  // A headless run steps by a fixed frame duration: a server's answers come on the next frame.
  if (o.headless) settings["serviceLockstep"] = "1";
  // An address outranks --service: with both `--service offline` and `--service-url` the run still
  // gets "server".
  if (!o.serviceUrl.empty()) {
    settings["serviceUrl"] = o.serviceUrl;
    return "server";
  }
  // Only the window looks at a stored address; a headless run without flags keeps the default
  // "offline".
  if (!o.headless && !o.serviceGiven) return Setting(settings, "serviceUrl").empty() ? "local" : "server";
  return o.service;
}

}  // namespace zk::app
