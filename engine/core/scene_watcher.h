// Scenes that reload while they play (--watch): when the scene's file, or a template it names,
// changes on disk, the new file is built beside the running scene and merged into it. What the
// file still describes unchanged keeps its state (a woken ad keeps chasing, a taken kit stays
// taken); objects the file adds appear; objects it no longer has go; an object whose own
// description changed is built anew from it, except the player, who keeps position, health and
// ammunition. A faulty file is told in a notice and the old scene plays on.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zk {
class SceneObject;
}

namespace zk::engine {

class World;

class SceneWatcher {
 public:
  explicit SceneWatcher(World& world) : world_(world) {}

  // Between two frames: looks at the files at most every `kLookSeconds` of real time and reloads
  // what changed.
  void Poll();
  // Looks now; true when a change was found (merged or told as faulty).
  bool LookNow();

  static constexpr double kLookSeconds = 0.5;

  // What the last merge did, for the notice and for tests.
  struct Merge {
    int added = 0, removed = 0, rebuilt = 0;
  };
  const Merge& LastMerge() const { return last_; }

 private:
  struct Stamp {
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool exists = false;
    bool operator==(const Stamp&) const = default;
  };
  // Remembers the scene's file, its templates (by name, with the templates they name) and when
  // each file last changed.
  void Remember();
  Stamp StampOf(const std::string& path) const;
  std::string ScenePath() const;
  std::string TemplatePath(const std::string& name) const;
  // Adds every template named in `j` (and in those templates) to `into`, with its text.
  void CollectTemplates(const nlohmann::json& j, std::map<std::string, std::string>& into) const;
  // The description of an object without its children, with the texts of the templates it uses.
  std::string Own(const nlohmann::json& j, const std::map<std::string, std::string>& templates) const;
  bool Reload(std::string& error);
  static bool HoldsThePlayer(const SceneObject& o);

  World& world_;
  std::string scene_;
  nlohmann::json doc_;
  std::map<std::string, std::string> templates_;  // name -> text, as the running scene was built
  std::map<std::string, Stamp> stamps_;           // path -> last change
  double lastLook_ = -1e9;
  Merge last_;
};

}  // namespace zk::engine
