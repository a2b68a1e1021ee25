// A model made by the asset tool: named parts, each a lit mesh with its colour, turning about
// its pivot after its parent. Read without GL, so that posing and tests need no context.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace zk::gles {

struct ModelPart {
  std::string name;
  int parent = -1;                 // an earlier part, or -1
  glm::vec3 pivot{0.0f};           // mesh units
  glm::vec3 color{1.0f};
  std::vector<float> vertices;     // x, y, z, nx, ny, nz per vertex
  std::vector<unsigned> indices;   // triangles, counter-clockwise from outside
};

struct Model {
  std::vector<ModelPart> parts;
  // The index of the part named `name`, or -1.
  int Find(const std::string& name) const;
};

// A file is written in the scene's axes (x right, y up, z forward). In memory the parts are in
// the renderer's mesh axes, which are mirrored in x like every mesh on its way to the world (see
// MirrorModel): x is negated and the triangles turned back to face outward.
// Parses a model file's text; null with `error` set when it is not one (a part with an index
// beyond its vertices, a parent that is not an earlier part, a vertex list not in sixes).
std::shared_ptr<const Model> ParseModel(const std::string& text, std::string& error);
// Reads assetsRoot/path; null with `error` naming the file.
std::shared_ptr<const Model> LoadModel(const std::string& assetsRoot, const std::string& path, std::string& error);

}  // namespace zk::gles
