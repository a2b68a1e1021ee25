// The headless run: no window, fixed frame duration, scripted input, seeded randomness.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "app/options.h"
#include "engine/core/game_config.h"
#include "engine/core/world.h"
#include "engine/headless/headless_devices.h"
#include "engine/headless/input_script.h"

namespace zk::app {

// What every run (headless or in the window) sets up before its World: the game's build
// data, the log, the scripted input and the devices that do not show anything.
struct RunSetup {
  engine::GameConfig game;
  engine::WorldConfig config;
  engine::Devices devices;                           // settings file, web, hash, service, input
  std::shared_ptr<engine::InputScript> script;       // the scripted input (empty without one)
  std::shared_ptr<engine::GameServiceDevice> service;  // the one --service picked
  std::shared_ptr<std::ostream> trace;               // --trace's file, when asked
  std::string firstScene;
  // A replay's or timedemo's own data folder, removed when the run ends (empty otherwise).
  std::shared_ptr<const std::string> throwawayData;
};

// Fills `setup` from the options; `inputPath` is the input script to play (may be empty).
// False with `error` set to the line to print.
bool PrepareRun(const Options& options, const std::string& inputPath, RunSetup& setup, std::string& error);
// Hooks the run's outputs (the --trace file) to its World, before the first scene loads.
void AttachRun(RunSetup& setup, engine::World& world);
// The frames a run lasts: --frames, --seconds at the fixed frame duration, else one second
// past the script's last command (600 frames without a script).
long long FixedFrameCount(const Options& options, const engine::InputScript* script);
// Writes --dump when asked; false with `error` set when the file cannot be written.
bool WriteDump(const Options& options, const engine::World& world, std::string& error);

// Runs the game headless; returns the process exit code.
int RunHeadless(const Options& options);
// Where the assets are: --assets, else $ZARNIK_ASSETS, else the folder the build came from.
std::string AssetsDir(const Options& options);

}  // namespace zk::app
