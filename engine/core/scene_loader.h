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

 private:
  const nlohmann::json* LoadTemplate(const std::string& name, std::string& error);
  World& world_;
  std::map<std::string, nlohmann::json> templates_;
};

// True for names that can only name a file inside its folder (no separators, no "..").
bool IsPlainAssetName(const std::string& name);

}  // namespace zk::engine
