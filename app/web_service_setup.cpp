// The web build's headless run has neither the embedded game service (its database) nor a
// server's client (HTTP): it registers no service forms, so "local" and "server" are refused
// with the engine factory's message and offline, fail and succeed work as natively. The run is
// always headless, so the service is picked as in a native headless run: "server" when an
// address is given, else --service's name.
#include "app/service_setup.h"

namespace zk::app {

void RegisterServiceForms() {}

std::string ServiceName(const Options& o, std::map<std::string, std::string>& settings) {
  if (!o.serviceCa.empty()) settings["serviceCaFile"] = o.serviceCa;
  if (!o.serviceUrl.empty()) {
    settings["serviceUrl"] = o.serviceUrl;
    return "server";
  }
  return o.service;
}

}  // namespace zk::app
