// Headless runner: the frame function driven by a plain loop.
#include "app/headless_runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <system_error>

#include "app/service_setup.h"
#include "app/target_devices.h"
#include "backends/desktop/file_settings_backend.h"
#include "backends/gles/widget_places.h"
#include "engine/core/game_config.h"
#include "engine/core/game_service_factory.h"
#include "engine/core/scene_dump.h"
#include "engine/core/scene_watcher.h"
#include "engine/core/stored_options.h"
#include "engine/core/world.h"
#include "engine/headless/headless_devices.h"
#include "engine/headless/input_script.h"
#include "vocabulary/online_settings.h"

#ifndef ZARNIK_ASSETS_DIR
#define ZARNIK_ASSETS_DIR "assets"
#endif

namespace zk::app {

// Sets up and drives a run without a window. PrepareRun turns the parsed options into a RunSetup,
// in an order where later steps use what earlier ones settled: the game data, then the data
// folder, the settings, the devices and the game service. AttachRun must follow once the World
// exists and before its first scene loads. RunHeadless then steps the World by the fixed frame
// duration until the frame limit or a quit request, and WriteDump records the final state. The
// desktop run shares all of these steps except the loop.
std::string AssetsDir(const Options& o) {
  if (!o.assetsDir.empty()) return o.assetsDir;
  // A variable that is set but empty counts as unset, so the build's own folder is used.
  if (const char* e = std::getenv("ZARNIK_ASSETS"); e && *e) return e;
  return ZARNIK_ASSETS_DIR;
}

namespace {
// A fresh folder under the system's temporary directory, removed with the last reference.
std::shared_ptr<const std::string> MakeThrowawayFolder(std::string& error) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  std::string pattern = ((ec ? std::filesystem::path("/tmp") : base) / "zarnik-replay-XXXXXX").string();
  // mkdtemp replaces the X's inside the buffer itself, so after success the pattern holds the real
  // folder's path.
  if (!::mkdtemp(pattern.data())) {
    error = "cannot make a data folder for the replay under " + pattern + " (give --data-dir)";
    return nullptr;
  }
  // The custom deleter takes the place of the ordinary delete, so it must free the string as well
  // as remove the folder. The error code keeps a failed removal from throwing while the last
  // reference goes away.
  return std::shared_ptr<const std::string>(new std::string(pattern), [](const std::string* dir) {
    std::error_code ignored;
    std::filesystem::remove_all(*dir, ignored);
    delete dir;
  });
}
}  // namespace

// On false the setup may be half filled, so callers print the error and leave with exit code 2
// without building a World from it.
bool PrepareRun(const Options& o, const std::string& inputPath, RunSetup& setup, std::string& error) {
  const std::string assets = AssetsDir(o);
  if (!engine::LoadGameConfig(assets, setup.game, error)) return false;

  // Stays null without --log, which is how the sink below knows to write to standard output.
  std::shared_ptr<std::ofstream> logFile;
  if (!o.log.empty()) {
    // Each run starts its log afresh.
    logFile = std::make_shared<std::ofstream>(o.log, std::ios::trunc);
    if (!*logFile) {
      error = "--log: " + o.log + " cannot be written";
      return false;
    }
  }

  setup.script = std::make_shared<engine::InputScript>();
  if (!inputPath.empty() && !setup.script->Load(inputPath, o.dt, error)) {
    // The path may come from either flag, and ParseOptions refuses both together, so a timedemo
    // that is set names the flag to blame.
    error = (o.timedemo.empty() ? "--input: " : "--timedemo: ") + error;
    return false;
  }

  engine::WorldConfig& cfg = setup.config;
  cfg.assetsDir = assets;
  cfg.dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  // A replayed script or a timedemo is not the player's own round: without --data-dir it plays
  // in a folder of its own, so it neither sets the best score nor unlocks trophies.
  if (o.dataDir.empty() && !inputPath.empty()) {
    setup.throwawayData = MakeThrowawayFolder(error);
    if (!setup.throwawayData) return false;
    cfg.dataDir = *setup.throwawayData;
  }
  cfg.seed = o.seed;
  cfg.platform = o.platform;
  cfg.version = setup.game.version;
  cfg.roundScenes = setup.game.roundScenes;
  cfg.roundSettings = setup.game.roundSettings;
  // The online settings: the data directory's own values first, then a word on any malformed one.
  std::string overrideError;
  // This must come after the data folder is final and before the settings are copied into the
  // config. Problems here are only printed; the run goes on.
  if (!engine::ApplySettingsOverride(cfg.dataDir, setup.game, overrideError)) std::cerr << "zarnik: " << overrideError << "\n";
  for (const std::string& problem : online::CheckSettings(setup.game.settings, false)) std::cerr << "zarnik: setting " << problem << "\n";
  cfg.settings = setup.game.settings;
  // The lambda holds its own reference to the file, so the log stays open after this function
  // returns, for as long as some copy of the sink lives. Each line is flushed, so the log is
  // current even if the run ends abruptly.
  cfg.logSink = [logFile](const std::string& line) {
    if (logFile) {
      *logFile << line << "\n";
      logFile->flush();
    } else {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    }
  };

  engine::Devices& dev = setup.devices;
  AddTargetDevices(cfg.dataDir, dev);
  // The network is outside the game: a run that must repeat on every target goes without it.
  if (o.noNetwork) dev.web = std::make_shared<engine::NullWeb>();
  {
    // The player's options and controls beside the settings file, on every target.
    std::ifstream defaults(cfg.assetsDir + "/input/bindings.json", std::ios::binary);
    std::stringstream text;
    text << defaults.rdbuf();
    dev.options = std::make_shared<engine::StoredOptions>(
        std::make_shared<native::FileSettingsBackend>(cfg.dataDir, "options.json"),
        std::make_shared<native::FileSettingsBackend>(cfg.dataDir, "bindings.json"), text.str());
  }
  // The World reads the same script object that FixedFrameCount later asks for its last frame.
  // Without an input path it is simply an empty script.
  dev.input = setup.script;
  engine::GameServiceContext serviceContext;
  serviceContext.dataDir = cfg.dataDir;
  serviceContext.assetsDir = cfg.assetsDir;
  serviceContext.settings = cfg.settings;
  serviceContext.delay = o.serviceDelay;
  serviceContext.log = cfg.logSink;
  std::string why;
  RegisterServiceForms();
  const std::string serviceName = ServiceName(o, serviceContext.settings);
  setup.service = engine::MakeGameService(serviceName, serviceContext, why);
  if (!setup.service) {
    error = "--service: " + why;
    return false;
  }
  dev.gameService = setup.service;

  if (!o.trace.empty()) {
    auto traceFile = std::make_shared<std::ofstream>(o.trace, std::ios::binary | std::ios::trunc);
    if (!*traceFile) {
      error = "--trace: " + o.trace + " cannot be written";
      return false;
    }
    // Set only once the file is open, so a non-null trace is enough of a test for AttachRun and
    // for the final flush.
    setup.trace = traceFile;
  }

  setup.firstScene = o.scene;
  if (setup.firstScene.empty())
    setup.firstScene = o.platform == RuntimePlatform::Web ? setup.game.webFirstScene : setup.game.firstScene;
  // The fallback ignores --scene: with --scene x on the web platform the run starts in x but falls
  // back to webFirstScene.
  cfg.fallbackScene = o.platform == RuntimePlatform::Web ? setup.game.webFirstScene : setup.game.firstScene;
  return true;
}

void AttachRun(RunSetup& setup, engine::World& world) {
  if (setup.trace) {
    // The listener keeps its own reference to the stream and so does not depend on the setup
    // object.
    std::shared_ptr<std::ostream> out = setup.trace;
    world.AddTraceListener([out](const engine::TraceEvent& e) { *out << engine::TraceLine(e) << '\n'; });
  }
}

long long FixedFrameCount(const Options& o, const engine::InputScript* script) {
  if (o.frames) return *o.frames;
  // Adding 0.5 rounds to the nearest frame instead of cutting down: 0.3 s at 0.1 s a frame divides
  // to just under 3 in floating point and still gives 3 frames.
  if (o.seconds) return static_cast<long long>(*o.seconds / o.dt + 0.5);
  // The 60 is a count of frames, whatever --dt says: a script whose last frame is 120 runs for
  // 180.
  return script ? script->LastFrame() + 60 : 600;
}

bool WriteDump(const Options& o, const engine::World& world, std::string& error) {
  if (o.dump.empty()) return true;
  // Each shown widget's place on a screen of the run's size, laid out as the window would.
  const glm::vec2 screen{static_cast<float>(o.width), static_cast<float>(o.height)};
  const engine::WidgetPlaces places =
      gles::DumpPlaces(gles::PlaceWidgets(world, screen, gles::HeadlessFonts()));
  std::ofstream out(o.dump, std::ios::binary | std::ios::trunc);
  out << engine::DumpWorld(world, o.dumpExact ? engine::DumpNumbers::Exact : engine::DumpNumbers::Rounded, &places);
  // One check after writing also covers a file that never opened, since a failed stream ignores
  // output and stays failed.
  if (!out) {
    error = "--dump: " + o.dump + " cannot be written";
    return false;
  }
  return true;
}

int RunHeadless(const Options& o) {
  RunSetup setup;
  std::string error;
  if (!PrepareRun(o, o.input, setup, error)) {
    std::cerr << "zarnik: " << error << "\n";
    return 2;
  }
  // Declared after the setup, the World is destroyed before it, while a throwaway data folder
  // still exists.
  engine::World world(setup.config, setup.devices);
  AttachRun(setup, world);
  if (!world.LoadScene(setup.firstScene, &error)) {
    std::cerr << "zarnik: scene \"" << setup.firstScene << "\": " << error << "\n";
    return 2;
  }

  // PrepareRun always creates a script object, so null is passed when there is no --input;
  // otherwise the 600-frame default would not be reached.
  const long long frames = FixedFrameCount(o, o.input.empty() ? nullptr : setup.script.get());
  engine::SceneWatcher watcher(world);
  for (long long i = 0; i < frames && !world.QuitRequested(); ++i) {
    if (o.watch) watcher.Poll();
    world.Step(o.dt);
    // With no window to show them, notices go to the log after the step that raised them.
    for (const auto& n : world.Notices().Take()) setup.config.logSink("Notice: " + n.text);
  }

  if (setup.trace) setup.trace->flush();
  if (!WriteDump(o, world, error)) {
    std::cerr << "zarnik: " << error << "\n";
    return 2;
  }
  return 0;
}

}  // namespace zk::app
