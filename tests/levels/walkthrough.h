// A story scene played by its walkthrough input script inside the test, with a game service
// whose answers the test sets: the next scene asked for, the stored keys and the notices.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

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

// What the game's own headless runner left of a walkthrough: its log, its trace of events, the
// stored keys and the final dump.
struct RunnerResult {
  int exitCode = -1;
  std::string log;
  std::vector<nlohmann::json> trace;
  nlohmann::json stored = nlohmann::json::object();
  nlohmann::json dump = nlohmann::json::object();

  // The events up to the first scene asked for: what happened in the walked scene itself.
  std::vector<nlohmann::json> InScene() const {
    std::vector<nlohmann::json> out;
    for (const auto& e : trace) {
      if (e.value("event", "") == "scene.load") break;
      out.push_back(e);
    }
    return out;
  }
  // The scenes asked for, in order.
  std::vector<std::string> ScenesAsked() const {
    std::vector<std::string> out;
    for (const auto& e : trace)
      if (e.value("event", "") == "scene.load") out.push_back(e.value("scene", ""));
    return out;
  }
  // Notices while in the walked scene.
  std::vector<std::string> Notices() const {
    std::vector<std::string> out;
    for (const auto& e : InScene())
      if (e.value("event", "") == "notice") out.push_back(e.value("text", ""));
    return out;
  }
  int TrophyCalls(int id) const {
    int n = 0;
    for (const auto& e : InScene())
      n += e.value("event", "") == "service.call" && e.value("operation", "") == "trophy" && e.value("trophy", 0) == id;
    return n;
  }
  int StoredInt(const std::string& key) const { return stored.value(key, 0); }
  // Lines of the log that are exactly `line`.
  int LogLines(const std::string& line) const {
    std::istringstream in(log);
    int n = 0;
    for (std::string l; std::getline(in, l);) n += l == line;
    return n;
  }
};

// Runs the game headless on `scene` with the walkthrough `input` and the extra flags, in a
// fresh data folder.
inline RunnerResult RunWalkthrough(const std::string& scene, const std::string& input, const std::string& extra = "") {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/zarnik-walk-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  const std::string cmd = std::string("\"") + ZARNIK_BINARY + "\" --headless --scene \"" + scene + "\" --data-dir \"" +
                          (dir / "data").string() + "\" --log \"" + (dir / "log.txt").string() + "\" --trace \"" +
                          (dir / "trace.jsonl").string() + "\" --dump \"" + (dir / "dump.json").string() +
                          "\" --input \"" + input + "\" " + extra + " > /dev/null 2>&1";
  RunnerResult r;
  const int status = std::system(cmd.c_str());
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto read = [](const fs::path& p) {
    std::stringstream ss;
    ss << std::ifstream(p, std::ios::binary).rdbuf();
    return ss.str();
  };
  r.log = read(dir / "log.txt");
  std::istringstream trace(read(dir / "trace.jsonl"));
  for (std::string line; std::getline(trace, line);)
    if (!line.empty()) r.trace.push_back(nlohmann::json::parse(line, nullptr, false));
  const std::string stored = read(dir / "data" / "settings.json");
  if (!stored.empty()) r.stored = nlohmann::json::parse(stored, nullptr, false);
  const std::string dump = read(dir / "dump.json");
  if (!dump.empty()) r.dump = nlohmann::json::parse(dump, nullptr, false);
  fs::remove_all(dir);
  return r;
}

}  // namespace zk::test
