// The headless run: no window, fixed frame duration, scripted input, seeded randomness.
#pragma once

#include "app/options.h"

namespace zk::app {

// Runs the game headless; returns the process exit code.
int RunHeadless(const Options& options);
// Where the assets are: --assets, else $ZARNIK_ASSETS, else the folder the build came from.
std::string AssetsDir(const Options& options);

}  // namespace zk::app
