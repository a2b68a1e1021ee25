// The model files' reader.
#include "backends/gles/model_file.h"

#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace zk::gles {

// Scans in list order, so when two parts share a name the earlier one is found; ParseModel does
// not refuse duplicates.
int Model::Find(const std::string& name) const {
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (parts[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {
// Writes `out` as it goes, so a failure at the third number leaves the first two changed.
// ParseModel drops the whole part in that case.
bool Vec3Of(const nlohmann::json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!j[static_cast<std::size_t>(i)].is_number()) return false;
    out[i] = j[static_cast<std::size_t>(i)].get<float>();
  }
  return true;
}
}  // namespace

std::shared_ptr<const Model> ParseModel(const std::string& text, std::string& error) {
  // With exceptions off, a syntax error yields a discarded value, which is not an object and so
  // fails the next check.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("parts") || !doc["parts"].is_array()) {
    error = "not a model (no list of parts)";
    return nullptr;
  }
  auto model = std::make_shared<Model>();
  for (const nlohmann::json& p : doc["parts"]) {
    ModelPart part;
    const std::string where = "part " + std::to_string(model->parts.size());
    if (!p.is_object() || !p.value("name", nlohmann::json()).is_string()) {
      error = where + " has no name";
      return nullptr;
    }
    part.name = p["name"].get<std::string>();
    part.parent = p.value("parent", -1);
    // The list holds only finished parts here, so the first part can have no parent but -1.
    // Parents therefore come before their children, and no part can be its own ancestor.
    if (part.parent < -1 || part.parent >= static_cast<int>(model->parts.size())) {
      error = "part \"" + part.name + "\": its parent is not an earlier part";
      return nullptr;
    }
    // Both keys are optional: without them the pivot stays at the origin and the colour white.
    if ((p.contains("pivot") && !Vec3Of(p["pivot"], part.pivot)) || (p.contains("color") && !Vec3Of(p["color"], part.color))) {
      error = "part \"" + part.name + "\": pivot and colour are three numbers each";
      return nullptr;
    }
    const nlohmann::json& v = p.value("vertices", nlohmann::json::array());
    const nlohmann::json& ix = p.value("indices", nlohmann::json::array());
    if (!v.is_array() || v.size() % 6 != 0 || !ix.is_array() || ix.size() % 3 != 0) {
      error = "part \"" + part.name + "\": vertices come in sixes and indices in threes";
      return nullptr;
    }
    for (const nlohmann::json& f : v) {
      if (!f.is_number()) {
        error = "part \"" + part.name + "\": a vertex value is not a number";
        return nullptr;
      }
      part.vertices.push_back(f.get<float>());
    }
    // Six numbers make a vertex, so 24 of them give a count of 4 and allow indices 0 to 3. A part
    // without vertices can have no indices.
    const std::size_t count = part.vertices.size() / 6;
    for (const nlohmann::json& i : ix) {
      // Negative and fractional numbers are not unsigned, so they are refused before the range is
      // tested.
      if (!i.is_number_unsigned() || i.get<std::size_t>() >= count) {
        error = "part \"" + part.name + "\": an index beyond its vertices";
        return nullptr;
      }
      part.indices.push_back(i.get<unsigned>());
    }
    part.pivot.x = -part.pivot.x;
    // The normal's x, three places after the position's, is negated too, or the lighting would not
    // match the mirrored surface.
    for (std::size_t i = 0; i < part.vertices.size(); i += 6) {
      part.vertices[i] = -part.vertices[i];
      part.vertices[i + 3] = -part.vertices[i + 3];
    }
    // Mirroring one axis reverses the winding, so the last two corners trade places: 0, 1, 2
    // becomes 0, 2, 1 and is counter-clockwise from outside again.
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) std::swap(part.indices[i + 1], part.indices[i + 2]);
    model->parts.push_back(std::move(part));
  }
  return model;
}

std::shared_ptr<const Model> LoadModel(const std::string& assetsRoot, const std::string& path, std::string& error) {
  std::ifstream in(assetsRoot + "/" + path, std::ios::binary);
  if (!in) {
    error = "model " + path + " not found";
    return nullptr;
  }
  std::stringstream s;
  s << in.rdbuf();
  auto model = ParseModel(s.str(), error);
  // ParseModel knows only the text, so the path is put in front here, as in "model a.json: part 0
  // has no name".
  if (!model) error = "model " + path + ": " + error;
  return model;
}

}  // namespace zk::gles
