// What is drawn: meshes with per-object materials, the camera and the light.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"

namespace zk {

enum class MeshKind { Box, Quad, Sphere, Capsule, Cylinder };

// A material instance of one renderer: changing it changes only this object.
struct Material {
  Color color;
  TextureRef mainTexture;
  bool unlit = false;
  bool operator==(const Material&) const = default;
};

// A visible mesh. Its enabled flag hides it; it is not a switchable Behaviour.
class MeshRenderer : public Component {
  ZK_COMPONENT(MeshRenderer)
 public:
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  MeshKind Mesh() const;
  void SetMesh(MeshKind kind);
  // The renderer's own material instance: 0 the main one, 1 the second.
  Material& GetMaterial(int index = 0) { return materials_[index == 1 ? 1 : 0]; }
  void SetMainTexture(const TextureRef& texture) { GetMaterial(0).mainTexture = texture; }
  const std::array<Material, 2>& Materials() const { return materials_; }
  // Drawn with the first-person view model (the player's hands and gun).
  bool ViewModel() const { return viewModel_; }
  // A model made by the asset tool ("models/gun.json") drawn instead of the mesh; empty for none.
  const std::string& Model() const { return model_; }
  // World units one repeat of the picture covers on every face (a ceiling's tiles); 0 stretches
  // the picture once over each face.
  float Tile() const { return tile_; }
  // What its colour tells the player, for those who cannot tell red from green: "good" (it
  // pays), "bad" (it hurts) or empty (nothing). The colour-blind help draws it as a shape.
  const std::string& Sign() const { return sign_; }
  void SetSign(std::string sign) { sign_ = std::move(sign); }
  void Describe(Describer& d) override;

 private:
  bool enabled_ = true;
  std::string mesh_ = "box";  // "box", "quad", "sphere", "capsule" or "cylinder"
  // Two instances: the main one and the second one some creatures recolour.
  std::array<Material, 2> materials_{};
  bool viewModel_ = false;
  std::string model_;
  float tile_ = 0;
  std::string sign_;
};

class Camera : public Behaviour {
  ZK_COMPONENT(Camera)
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearPlane = 0.05f;   // units
  float farPlane = 300.f;    // units
  Color background{0.1f, 0.1f, 0.14f, 1};
  // An open sky behind everything: the background at the horizon turning to `skyTop` straight
  // up, under the repeating clouds of `sky`. Alpha 0: the plain background.
  Color skyTop{0, 0, 0, 0};
  TextureRef sky;
  void Describe(Describer& d) override;
};

// The scene's directional light (it shines along its object's forward axis), the air's colour
// far off, and whether it casts shadows.
class Light : public Behaviour {
  ZK_COMPONENT(Light)
 public:
  Color color{1, 0.97f, 0.9f, 1};
  float intensity = 1.f;
  Color ambient{0.35f, 0.35f, 0.4f, 1};
  Color fog{0, 0, 0, 0};     // alpha 0: no fog
  float fogStart = 25.f;     // units from the eye where the fog begins
  float fogEnd = 120.f;      // units where it hides everything
  bool shadows = true;
  void Describe(Describer& d) override;
};

// A lamp: light around its object's position, fading to nothing at `range`.
class PointLight : public Behaviour {
  ZK_COMPONENT(PointLight)
 public:
  Color color{1, 0.9f, 0.75f, 1};
  float intensity = 1.f;
  float range = 8.f;  // units
  void Describe(Describer& d) override;
};

}  // namespace zk
