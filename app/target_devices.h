// The devices a run gets from the target it was built for: the settings file, the web and the
// password hash. Each target's build links exactly one definition (native_devices.cpp or
// web_devices.cpp), so the runner's set-up and loop are the same code everywhere.
#pragma once

#include <string>

#include "engine/core/world.h"

namespace zk::app {

// Sets `devices.settings`, `devices.web` and `devices.hasher`; the settings live in `dataDir`.
void AddTargetDevices(const std::string& dataDir, engine::Devices& devices);

}  // namespace zk::app
