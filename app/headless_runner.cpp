// Headless runner: the frame function driven by a plain loop.
#include "app/headless_runner.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "backends/native/crypt_hasher.h"
#include "backends/native/curl_web.h"
#include "backends/native/file_settings_backend.h"
#include "engine/core/game_config.h"
#include "engine/core/scene_dump.h"
#include "engine/core/world.h"
#include "engine/headless/headless_devices.h"
#include "engine/headless/input_script.h"

#ifndef ZARNIK_ASSETS_DIR
#define ZARNIK_ASSETS_DIR "assets"
#endif

namespace zk::app {

std::string AssetsDir(const Options& o) {
  if (!o.assetsDir.empty()) return o.assetsDir;
  if (const char* e = std::getenv("ZARNIK_ASSETS"); e && *e) return e;
  return ZARNIK_ASSETS_DIR;
}

int RunHeadless(const Options& o) {
  engine::GameConfig game;
  std::string error;
  const std::string assets = AssetsDir(o);
  if (!engine::LoadGameConfig(assets, game, error)) {
    std::cerr << "zarnik: " << error << "\n";
    return 2;
  }

  std::shared_ptr<std::ofstream> logFile;
  if (!o.log.empty()) {
    logFile = std::make_shared<std::ofstream>(o.log, std::ios::app);
    if (!*logFile) {
      std::cerr << "zarnik: --log: " << o.log << " cannot be written\n";
      return 2;
    }
  }

  auto input = std::make_shared<engine::InputScript>();
  if (!o.input.empty() && !input->Load(o.input, o.dt, error)) {
    std::cerr << "zarnik: --input: " << error << "\n";
    return 2;
  }

  engine::WorldConfig cfg;
  cfg.assetsDir = assets;
  cfg.dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  cfg.seed = o.seed;
  cfg.platform = o.platform;
  cfg.version = game.version;
  cfg.settings = game.settings;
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

  engine::Devices dev;
  dev.settings = std::make_shared<native::FileSettingsBackend>(cfg.dataDir);
  dev.web = std::make_shared<native::CurlWeb>();
  dev.hasher = std::make_shared<native::CryptHasher>();
  dev.input = input;
  auto service = std::make_shared<engine::FakeGameService>();  // offline: no account here
  dev.gameService = service;

  engine::World world(cfg, dev);
  std::string first = o.scene;
  if (first.empty()) first = o.platform == RuntimePlatform::Web ? game.webFirstScene : game.firstScene;
  if (!world.LoadScene(first, &error)) {
    std::cerr << "zarnik: scene \"" << first << "\": " << error << "\n";
    return 2;
  }

  long long frames = 0;
  if (o.frames) frames = *o.frames;
  else if (o.seconds) frames = static_cast<long long>(*o.seconds / o.dt + 0.5);
  else frames = o.input.empty() ? 600 : input->LastFrame() + 60;
  for (long long i = 0; i < frames && !world.QuitRequested(); ++i) {
    world.Step(o.dt);
    for (const auto& n : service->notices) cfg.logSink("Notice: " + n.text);
    service->notices.clear();
  }

  if (!o.dump.empty()) {
    std::ofstream out(o.dump, std::ios::binary | std::ios::trunc);
    out << engine::DumpWorld(world);
    if (!out) {
      std::cerr << "zarnik: --dump: " << o.dump << " cannot be written\n";
      return 2;
    }
  }
  return 0;
}

}  // namespace zk::app
