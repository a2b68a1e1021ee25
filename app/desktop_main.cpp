// The desktop run: window, renderer, sound and input devices around the same World set-up as
// the headless run. Every run steps by the fixed frame duration (live play as many steps as the
// time passed calls for), so a headless replay reaches the same state.
#include "app/desktop_main.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/headless_runner.h"
#include "engine/core/run_store.h"
#include "backends/desktop/browser_opener.h"
#include "backends/desktop/file_settings_backend.h"
#include "engine/core/fixed_steps.h"
#include "engine/core/scene_watcher.h"
#include "backends/gles/frame_times.h"
#include "backends/gles/replay_watch.h"
#include "backends/gles/window_devices.h"
#include "service/device/service_device.h"

namespace zk::app {

namespace {

namespace gles = zk::gles;

// ZARNIK_CAPTURE_AT="120=/tmp/a.png,300=/tmp/b.png": screenshots of those frames, for tests
// that look at what a person would see without going through the game's own screenshot key.
std::map<long long, std::vector<std::string>> CapturesFromEnvironment() {
  std::map<long long, std::vector<std::string>> out;
  const char* plan = std::getenv("ZARNIK_CAPTURE_AT");
  if (!plan) return out;
  std::stringstream in(plan);
  std::string item;
  while (std::getline(in, item, ',')) {
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    char* end = nullptr;
    const long long frame = std::strtoll(item.c_str(), &end, 10);
    if (end != item.c_str() + eq) continue;
    out[frame].push_back(item.substr(eq + 1));
  }
  return out;
}

// ZARNIK_WORLD_SCALE=0.5 draws the world at half resolution under a sharp interface.
float WorldScaleFromEnvironment() {
  const char* v = std::getenv("ZARNIK_WORLD_SCALE");
  if (!v || !*v) return 1.0f;
  return std::clamp(static_cast<float>(std::atof(v)), 0.25f, 1.0f);
}

}  // namespace

// A run plays in the window under its timeline, in a world of its own that keeps and sends
// nothing, until the window closes or Escape. The window's mouse and keys work the timeline; the
// run's own input plays. False with `error` when the run cannot be played.
bool WatchInWindow(const RunRecord& run, const Options& o, RunSetup& setup, gles::GlWindow& window,
                   gles::WindowDevices& devices, std::string& error) {
  if (!run.version.empty() && run.version != setup.config.version)
    std::cerr << "zarnik: the run was played with version " << run.version << ", this is " << setup.config.version
              << ": it may play differently\n";
  std::unique_ptr<gles::ReplayWatch> watch =
      gles::ReplayWatch::Open(run, setup.config, setup.devices, o.dt, window, devices, error);
  if (!watch) return false;
  const auto captures = CapturesFromEnvironment();  // by frames shown
  for (long long shown = 0; !window.ShouldClose() && watch->Frame(); ++shown) {
    if (auto it = captures.find(shown); it != captures.end())
      for (const std::string& path : it->second)
        if (!devices.scene->Capture(path)) std::cerr << "zarnik: " << path << " could not be written\n";
    window.SwapBuffers();
  }
  return true;
}

// --replay FILE: a kept round's file, or an input script naming its scene.
int WatchRun(const Options& o, RunSetup& setup, gles::GlWindow& window, gles::WindowDevices& devices) {
  std::ifstream in(o.replay, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  RunRecord run;
  std::string error;
  if (!in || !engine::ReadRunFile(text.str(), o.seed, run, error)) {
    std::cerr << "zarnik: --replay: " << o.replay << (in ? ": " + error : std::string(" cannot be read")) << "\n";
    return 2;
  }
  devices.scene->PreloadPictures(setup.config.assetsDir);
  if (!WatchInWindow(run, o, setup, window, devices, error)) {
    std::cerr << "zarnik: --replay: " << o.replay << ": " << error << "\n";
    return 2;
  }
  return 0;
}

int RunDesktop(const Options& o) {
  const bool timedemo = !o.timedemo.empty();
  const std::string scriptPath = timedemo ? o.timedemo : o.input;
  const bool scripted = !scriptPath.empty();
  const bool fixedStep = scripted || !o.record.empty();
  // A person playing while being recorded: fixed steps, but shown at their own pace, not as
  // fast as the machine can draw (vsync does not hold a window back everywhere).
  const bool paced = !scripted && !o.record.empty();

  RunSetup setup;
  std::string error;
  if (!PrepareRun(o, scriptPath, setup, error)) {
    std::cerr << "zarnik: " << error << "\n";
    return 2;
  }
  setup.config.openUrl = [](const std::string& address) { native::OpenInBrowser(address); };
  const std::string& assets = setup.config.assetsDir;
  const gles::LogSink deviceLog = [](const std::string& line) { std::cerr << "zarnik: " << line << "\n"; };

  gles::WindowOptions windowOptions;
  windowOptions.width = o.width;
  windowOptions.height = o.height;
  windowOptions.fullscreen = o.fullscreen;
  windowOptions.vsync = !timedemo;
  std::unique_ptr<gles::GlWindow> window = gles::GlWindow::Open(windowOptions, error, deviceLog);
  if (!window) {
    std::cerr << error << "\n";
    return 2;
  }
  gles::InputRecorder recorder;
  if (!o.record.empty() && !recorder.Open(o.record, error)) {
    std::cerr << "zarnik: " << error << "\n";
    return 2;
  }
  const std::string& dataDir = setup.config.dataDir;
  gles::WindowDeviceParts parts;
  parts.assetsDir = assets;
  parts.deviceLog = deviceLog;
  parts.gameLog = setup.config.logSink;
  parts.worldScale = WorldScaleFromEnvironment();
  parts.audio.debugLog = gles::DebugLogSink(deviceLog);  // the sound libraries' own chatter
  parts.video = [&](gles::AlAudioDevice& sound) {
    return gles::VideoOf(std::make_shared<gles::DecodedVideo>(deviceLog, &sound));
  };
  parts.optionsStore = std::make_shared<native::FileSettingsBackend>(dataDir, "options.json");
  parts.bindingsStore = std::make_shared<native::FileSettingsBackend>(dataDir, "bindings.json");
  parts.playerBindingsName = dataDir + "/bindings.json";
  parts.playerInput = !scripted && o.replay.empty();
  parts.recorder = o.record.empty() ? nullptr : &recorder;
  // The game service's own windows, when the service has them (the embedded one, a server's).
  parts.service = std::dynamic_pointer_cast<service::ServiceDevice>(setup.service);
  std::unique_ptr<gles::WindowDevices> devices = gles::BuildWindowDevices(*window, parts, setup.devices, error);
  if (!devices) {
    std::cerr << "zarnik: " << error << "\n";
    return 2;
  }
  // A scripted run keeps the window it was asked for: the player's options change what is
  // shown and heard, never what the script does. The command line's window flags win too.
  const bool windowFlags = o.fullscreen || o.width != 1280 || o.height != 720;
  devices->options->ApplyAtStart(!scripted && devices->options->Loaded() && !windowFlags);

  if (!o.replay.empty()) return WatchRun(o, setup, *window, *devices);
  // The leaderboard's Watch: the run is played when the frame that asked for it is over.
  std::optional<RunRecord> toWatch;
  if (parts.service) parts.service->Windows().SetWatcher([&toWatch](const RunRecord& run) { toWatch = run; });

  engine::World world(setup.config, setup.devices);
  AttachRun(setup, world);
  if (!world.LoadScene(setup.firstScene, &error)) {
    std::cerr << "zarnik: scene \"" << setup.firstScene << "\": " << error << "\n";
    return 2;
  }
  devices->scene->PreloadPictures(assets);
  engine::SceneWatcher watcher(world);  // --watch: the level maker's edits appear as they are saved

  long long frameLimit = -1;  // none: until the window closes or the game quits
  if (fixedStep && (scripted || o.frames || o.seconds)) frameLimit = FixedFrameCount(o, scripted ? setup.script.get() : nullptr);
  else if (o.frames) frameLimit = *o.frames;
  const auto captures = CapturesFromEnvironment();

  std::vector<double> frameMillis;
  engine::FixedSteps live(o.dt);
  const double start = window->Time();
  double last = start;
  for (long long frame = 0; frameLimit < 0 || frame < frameLimit; ++frame) {
    if (window->ShouldClose() || world.QuitRequested()) break;
    if (!fixedStep && o.seconds && last - start >= *o.seconds) break;
    const double begin = window->Time();
    // Live play too steps by the fixed frame duration (as many steps as the time passed calls
    // for, the last one drawn), so that a round played here replays headless the same.
    const int steps = fixedStep || frame == 0 ? 1 : live.Due(begin - last);
    last = begin;
    if (steps == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (o.watch) watcher.Poll();
    for (int i = 0; i < steps; ++i) {
      // Each step polls: the first hears what the player did, the others that nothing changed.
      window->PollInput();
      const auto capture = captures.find(world.FrameCount());
      if (capture != captures.end())
        for (const std::string& path : capture->second) world.RequestScreenshot(path);
      world.SetDrawing(i == steps - 1 || capture != captures.end());
      world.Step(o.dt);
    }
    window->SwapBuffers();
    if (toWatch) {
      const RunRecord run = std::move(*toWatch);
      toWatch.reset();
      if (!WatchInWindow(run, o, setup, *window, *devices, error)) {
        world.Log("The run cannot be watched: " + error);
        world.Notices().Push({"The run cannot be watched: " + error, {}});
      }
      world.MakeCurrent();
      last = window->Time();
    }
    if (paced) {
      const double due = start + static_cast<double>(frame + 1) * o.dt;
      const double ahead = due - window->Time();
      if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
    }

    if (timedemo) frameMillis.push_back((window->Time() - begin) * 1000.0);
  }

  if (setup.trace) setup.trace->flush();
  if (!WriteDump(o, world, error)) {
    std::cerr << "zarnik: " << error << "\n";
    return 2;
  }
  if (timedemo) std::cout << gles::TimedemoLine(gles::Summarize(std::move(frameMillis))) << std::endl;
  return 0;
}

}  // namespace zk::app
