// A story scene played by its walkthrough input script inside the test, with a game service
// whose answers the test sets: the next scene asked for, the stored keys and the notices.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/headless/headless_devices.h"
#include "engine/headless/input_script.h"
#include "platform/platform.h"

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

}  // namespace zk::test
