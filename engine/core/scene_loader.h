// Builds scenes (assets/scenes/<name>.json) and template copies (assets/templates/<name>.json)
// from data, binding every component's fields by name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/object.h"

namespace zk::engine {

class World;

// What a scene or template file may hold. Positions and sizes beyond these, infinities and NaN
// are refused at load with the file, object and field named; physics and navigation are
// exact within them and stay defined (clamped, never out of bounds) beyond them.
inline constexpr double kSceneCoordinateLimit = 100000.0;  // units, each way, per axis
inline constexpr double kSceneAngleLimit = 36000.0;        // degrees
inline constexpr double kSceneNumberLimit = 1.0e9;         // any other real-valued field
inline constexpr int kMaxSceneDepth = 64;                  // objects nested in objects, templates included

class SceneLoader {
 public:
  explicit SceneLoader(World& world);
  // Builds every object of the scene file; on a fault builds nothing and sets `error`
  // (naming file, object and field).
  bool BuildScene(const std::string& name, std::vector<SceneObject*>& roots, std::string& error);
  // Builds a copy of a template under `parent` (or at the root); none and `error` on a fault.
  SceneObject* BuildTemplate(const std::string& name, SceneObject* parent, std::string& error);
  // Builds objects from an in-memory description (tests, and the two functions above).
  bool BuildFromJson(const nlohmann::json& doc, const std::string& fileLabel, SceneObject* parent,
                     std::vector<SceneObject*>& roots, std::string& error);

  // The templates read so far. A reload sets them aside to read the files again, and puts
  // them back when the new files are faulty.
  std::map<std::string, nlohmann::json> TakeTemplates() {
    std::map<std::string, nlohmann::json> taken;
    taken.swap(templates_);
    return taken;
  }
  void RestoreTemplates(std::map<std::string, nlohmann::json> templates) { templates_ = std::move(templates); }

 private:
  const nlohmann::json* LoadTemplate(const std::string& name, std::string& error);
  World& world_;
  std::map<std::string, nlohmann::json> templates_;
};

// True for names that can only name a file inside its folder (no separators, no "..").
bool IsPlainAssetName(const std::string& name);

}  // namespace zk::engine
