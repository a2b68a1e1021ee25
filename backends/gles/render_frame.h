// One frame as the renderer sees it: camera, light, mesh draws and UI draws, as plain data.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "backends/gles/ui_layout.h"

namespace zk::gles {

// The unit primitives of the mesh builder: box 1 wide, quad 1x1 facing +Z, sphere of
// diameter 1, capsule and cylinder of diameter 1 and height 2 along Y.
enum class MeshKind { Box, Quad, Sphere, Capsule, Cylinder };

struct CameraView {
  glm::vec3 position{0.0f};                      // world units
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};    // looks along its -Z, up is its +Y
  float verticalFovDegrees = 60.0f;
  float nearPlane = 0.05f;                       // world units
  float farPlane = 500.0f;                       // world units
};

struct DirectionalLight {
  glm::vec3 direction{-0.3f, -1.0f, -0.4f};  // the way the light travels, need not be unit
  glm::vec3 color{1.0f, 0.97f, 0.9f};
  bool shadows = true;                       // the scene's light casts shadows
};

// A lamp: light around a point, fading to nothing at its range.
struct PointLightDraw {
  glm::vec3 position{0.0f};
  glm::vec3 color{1.0f};  // already times its intensity
  float range = 8.0f;     // world units
};
inline constexpr int kMaxPointLights = 8;

struct MeshDraw {
  MeshKind mesh = MeshKind::Box;
  glm::mat4 model{1.0f};                  // world from mesh
  glm::vec4 baseColor{1.0f};              // multiplies the texture; alpha below 1 blends
  std::string texture;                    // relative to assets/, empty for none
  bool hasSecondColor = false;
  glm::vec4 secondColor{0.0f};            // shown where the texture is transparent (an ad's backing)
  bool unlit = false;                     // no lambert term: ad pictures, effects
  bool billboard = false;                 // keeps position and scale, turns to face the camera
  bool viewModel = false;                 // first-person hands and gun: drawn last, own depth
  float tile = 0.0f;                      // world units a repeat of the picture covers; 0 stretches it per face
  std::string modelFile;                  // a model of the asset tool instead of `mesh`, relative to assets/
  int part = -1;                          // which of its parts (each part is its own draw)
};

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct UiDraw {
  Rect rect;                              // pixels, after anchoring; origin top-left, y down
  glm::vec4 color{1.0f};                  // the rectangle's colour; alpha 0 draws no rectangle
  std::string texture;                    // relative to assets/, empty for none
  std::string text;                       // UTF-8, '\n' breaks lines; empty for none
  float fontSize = 24.0f;                 // pixels, already multiplied by the UI scale
  bool bold = false;
  bool wrap = true;                       // word-wrap inside rect
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
  glm::vec4 textColor{1.0f};
  bool password = false;                  // shows one '*' per character
  bool outline = false;                   // a dark rim around the glyphs (light texts on the scene)
  float rotation = 0.0f;                  // radians clockwise about the rect's centre (pictures only)
};

// Everything the renderer needs for one frame. UI draws are painted in list order.
struct RenderFrame {
  CameraView camera;
  DirectionalLight light;
  glm::vec3 ambient{0.35f, 0.35f, 0.4f};
  glm::vec4 clearColor{0.1f, 0.1f, 0.12f, 1.0f};
  // An open sky where nothing is drawn: the clear colour at the horizon, `skyTop` overhead (alpha
  // 0: none) and clouds from a repeating picture (empty: none).
  glm::vec4 skyTop{0.0f};
  std::string skyClouds;
  std::vector<PointLightDraw> pointLights;  // the nearest few, at most kMaxPointLights
  glm::vec4 fog{0.0f};                      // colour; alpha 0 for none
  float fogStart = 25.0f, fogEnd = 120.0f;  // world units from the eye
  float brightness = 1.0f;                  // the player's option: the world's colours times this
  double time = 0;                          // seconds of game time, for what drifts (the clouds)
  bool shadows = true;                      // the player's quality option: shadows drawn at all
  std::vector<MeshDraw> meshes;
  std::vector<UiDraw> ui;
};

}  // namespace zk::gles
