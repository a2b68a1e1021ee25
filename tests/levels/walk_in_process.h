// A story scene played by its walkthrough input script inside the test, with a game service
// whose answers the test sets: the next scene asked for, the stored keys and the notices; and
// readings of the same walk played by the game's own runner.
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/headless/headless_devices.h"
#include "engine/headless/input_script.h"
#include "tests/support/fake_game_service.h"
#include "platform/platform.h"
#include "tests/support/walkthrough.h"

namespace zk::test {

class Walkthrough {
 public:
  using Service = engine::FakeGameService;

  Walkthrough(const std::string& scene, const std::string& inputFile, const std::function<void(Service&)>& setUp = nullptr)
      : service_(std::make_shared<Service>()), store_(std::make_shared<engine::MemorySettingsBackend>()),
        script_(std::make_shared<engine::InputScript>()), scene_(scene) {
    if (setUp) setUp(*service_);
    if (!script_->Load(inputFile, 1.0 / 60.0, error_)) return;
    engine::WorldConfig cfg;
    cfg.assetsDir = ZARNIK_ASSETS_DIR;
    cfg.dataDir = "/tmp/zarnik-walkthrough-unused";  // the store is in memory; screenshots are not taken
    engine::Devices dev;
    dev.gameService = service_;
    dev.settings = store_;
    dev.input = script_;
    world_ = std::make_unique<engine::World>(cfg, dev);
    loaded_ = world_->LoadScene(scene, &error_);
  }

  bool Loaded() const { return loaded_; }
  const std::string& Error() const { return error_; }
  engine::World& World() { return *world_; }
  Service& GameService() { return *service_; }

  // Plays until the scene asks for another one, or the script is over and a second has passed.
  // Returns the scene asked for ("" if none): the scene now loaded, or the one that was missing.
  std::string Play() {
    const long long last = script_->LastFrame() + 60;
    for (long long f = 0; f <= last; ++f) {
      world_->Step(1.0 / 60.0);
      if (world_->SceneName() != scene_) return world_->SceneName();
      for (const std::string& line : world_->LogLines()) {
        const std::string mark = "Scene \"";
        if (line.rfind(mark, 0) == 0 && line.find("\" was not loaded") != std::string::npos)
          return line.substr(mark.size(), line.find('"', mark.size()) - mark.size());
      }
    }
    return "";
  }

  int LogCount(const std::string& text) const {
    int n = 0;
    for (const std::string& l : world_->LogLines()) n += l.find(text) != std::string::npos;
    return n;
  }
  int Notices(const std::string& text) const {
    int n = 0;
    for (const auto& note : service_->notices) n += note.text == text;
    return n;
  }
  int Requests(const std::string& kind, int id) const {
    int n = 0;
    for (const auto& r : service_->requests) n += r.kind == kind && r.id == id;
    return n;
  }
  // Log lines that report a fault of the data or of the walk: bad files, unanswered messages,
  // input lines naming nothing.
  std::string Faults() const {
    std::string out;
    for (const std::string& l : world_->LogLines())
      for (const char* mark : {"Error", "Input script line", "Animator controller", "no such", "no template", "no object"})
        if (l.find(mark) != std::string::npos && l.find("was not loaded") == std::string::npos) out += l + "\n";
    return out;
  }

 private:
  std::shared_ptr<Service> service_;
  std::shared_ptr<engine::MemorySettingsBackend> store_;
  std::shared_ptr<engine::InputScript> script_;
  std::unique_ptr<engine::World> world_;
  std::string scene_;
  std::string error_;
  bool loaded_ = false;
};

// Readings of a runner's walkthrough (tests/support/walkthrough.h) that the story scenes share.
// The events up to the first scene asked for: what happened in the walked scene itself.
inline std::vector<nlohmann::json> InScene(const WalkRun& r) {
  std::vector<nlohmann::json> out;
  for (const auto& e : r.trace) {
    if (e.value("event", "") == "scene.load") break;
    out.push_back(e);
  }
  return out;
}
// The scenes asked for, in order.
inline std::vector<std::string> ScenesAsked(const WalkRun& r) {
  std::vector<std::string> out;
  for (const auto& e : r.Events("scene.load")) out.push_back(e.value("scene", ""));
  return out;
}
// Notices while in the walked scene.
inline std::vector<std::string> Notices(const WalkRun& r) {
  std::vector<std::string> out;
  for (const auto& e : InScene(r))
    if (e.value("event", "") == "notice") out.push_back(e.value("text", ""));
  return out;
}
// Trophy requests of one service id while in the walked scene.
inline int TrophyCalls(const WalkRun& r, int id) {
  int n = 0;
  for (const auto& e : InScene(r))
    n += e.value("event", "") == "service.call" && e.value("operation", "") == "trophy" && e.value("trophy", 0) == id;
  return n;
}
inline int StoredInt(const WalkRun& r, const std::string& key) {
  return r.stored.is_object() ? r.stored.value(key, 0) : 0;
}
// Lines of the log that are exactly `line`.
inline int LogLines(const WalkRun& r, const std::string& line) {
  std::istringstream in(r.log);
  int n = 0;
  for (std::string l; std::getline(in, l);) n += l == line;
  return n;
}

}  // namespace zk::test
