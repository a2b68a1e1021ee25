// The game service forms the game brings besides the engine's canned ones, by name:
//
//   local   the embedded service, its database in the data directory (the window's default)
//   server  a zarnik-service server at the setting "serviceUrl" (trusting "serviceCaFile")
//
// `--service-url` picks "server" with that address, `--service-ca` the certificates to trust.
#pragma once

#include <map>
#include <string>

#include "app/options.h"

namespace zk::app {

// Registers "local" and "server" with the engine's service factory (once).
void RegisterServiceForms();
// The service a run uses: "server" when an address is given on the command line; in the
// window, without --service, "server" when "serviceUrl" is set, else "local"; otherwise the
// --service name. The address flags are put into `settings` for the factory, and a headless
// run asks a server's client to wait for each answer ("serviceLockstep").
std::string ServiceName(const Options& options, std::map<std::string, std::string>& settings);

}  // namespace zk::app
