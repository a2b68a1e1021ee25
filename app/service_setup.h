// Which game service a run of the game talks to: a zarnik-service server when an address is
// configured (--service-url, else the setting "serviceUrl"), otherwise the embedded service
// with its database in the data directory.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "service/device/service_device.h"

namespace zk::app {

struct ServiceChoice {
  std::string url;     // empty: the embedded service
  std::string caFile;  // certificates to trust for the server, besides the system's
};

// The flag wins over the setting; the settings "serviceUrl" and "serviceCaFile" come from
// assets/game.json.
ServiceChoice ChooseService(const std::string& urlFlag, const std::string& caFlag,
                            const std::map<std::string, std::string>& settings);

// The device, or none with `error` set (a bad address, a database that cannot be opened).
std::shared_ptr<service::ServiceDevice> MakeServiceDevice(const ServiceChoice& choice, const std::string& dataDir,
                                                          std::string& error);

}  // namespace zk::app
