// Turns the World into a RenderFrame each frame (no GL here): camera, light, mesh draws with
// the view model posed, then the crosshair (unless the scene has its own "Crosshair" widget),
// the interface, the notices' toasts and the frame-time overlay.
//
// The engine's world is left-handed (+z forward, +x right); the renderer is right-handed and
// looks along -Z. Everything is mirrored in z on the way: positions (x, y, -z), rotations
// S·R·S with S = diag(1, 1, -1). A model matrix becomes S·M·F with F = diag(-1, 1, 1): the
// second mirror, in the mesh's own x, keeps triangles facing the same way (det +1) and makes a
// picture on a quad read left to right when its +z faces the camera, as in the editor.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "backends/gles/font_atlas.h"
#include "backends/gles/model_file.h"
#include "backends/gles/render_frame.h"
#include "backends/gles/toast_queue.h"
#include "backends/gles/view_model_rig.h"
#include "backends/gles/widget_layout.h"
#include "platform/feedback.h"

namespace zk::engine {
class World;
}

namespace zk::gles {

// The renderer's model matrix of an engine world matrix.
glm::mat4 MirrorModel(const glm::mat4& engineModel);
// A point or direction of the engine's world in the renderer's.
glm::vec3 MirrorPoint(glm::vec3 enginePoint);
// The renderer's rotation of an engine rotation (S·R·S).
glm::quat MirrorRotation(const glm::quat& engineRotation);

// Where the game service's notices show on `screen`: the scene's place for them (the rect of its
// interface object tagged "GameService", else the top-right corner) when that covers nothing in
// `keepClear` (the texts on screen, the HUD's bars, an open window's heading, the frame-time
// overlay); else the first of a few places along the edges that covers none of it; else the one
// that covers least, with `clear` (when given) false: the frame then holds the notice back until
// a place is free (a full-screen panel on a phone leaves none).
Rect NoticeRect(const std::vector<WidgetBox>& widgets, glm::vec2 screen, const std::vector<Rect>& keepClear = {},
                bool* clear = nullptr);

// Where the frame-time overlay goes on a `screen` of pixels: always the top-right corner, as
// wide as its line of `textWidth` pixels needs (300 pixels when not measured), so that on a
// narrow screen it stays clear of the HUD's top line.
Rect OverlayRect(glm::vec2 screen, float textWidth = 0);

struct FrameOptions {
  glm::vec2 screenSize{1280.0f, 720.0f};  // framebuffer pixels
  std::string overlay;                     // the frame-time overlay's text; empty hides it
  float fieldOfView = 0;                   // the player's vertical field of view, degrees; 0 keeps the camera's
  glm::vec2 pointer{-1.0f, -1.0f};         // the mouse on the framebuffer, for the hover highlight; off-screen for none
  const void* focused = nullptr;           // the SceneObject the keyboard or pad focus is on, or none
  std::vector<UiDraw> serviceUi;           // the game service's open window, over the interface
  // Pixels along the bottom of the screen the game's interface leaves to what is drawn there
  // over it (a watched run's timeline): the HUD, its panels and the notices stand above them,
  // as on a screen that much shorter. The world and the crosshair keep the whole screen.
  float bottomBand = 0;
  const FontAtlas* fonts = nullptr;        // the texts' font, to keep notices off them; none: their boxes
  // Whether video player `id` has a picture to show; until it has, its object shows its own
  // picture. Unset: every started player has one.
  std::function<bool(int id)> videoPictureShown;
  // The player's look and comfort options (see PlayerOptions): each motion from 1 (full) to 0
  // (none), brightness 0.5 to 1.5, shadows on or off, colour-blind help.
  float headBob = 1, cameraKick = 1, screenFlashes = 1;
  float brightness = 1;
  bool shadows = true;
  bool colorBlind = false;
};

// The colours of the hit marker: a plain hit, a kill, a close button's double damage. The
// colour-blind palette keeps them apart without red against green (white, orange, sky blue);
// the shapes differ as well (a ring for a kill, "x2" for the button).
glm::vec4 MarkerColor(zk::feedback::HitKind kind, bool colorBlind);

// A colour as the colour-blind help shows it: a strong green turns sky blue and a strong red
// orange, which stay apart without telling red from green; other colours keep theirs.
glm::vec4 ColorBlindSafe(glm::vec4 color);

// Where the walk is: how fast (0 standing, 1 walking) and the step's phase, from the camera's
// way over the ground between frames.
struct WalkState {
  float walk = 0;   // smoothed
  float phase = 0;  // radians; a stride is two steps
  bool known = false;
  glm::vec3 last{0.0f};
  double lastTime = 0;
  void Follow(glm::vec3 enginePosition, double time);
};

class FrameBuilder {
 public:
  RenderFrame Build(const zk::engine::World& world, const FrameOptions& options);
  // Notices waiting or on screen; the scene renderer feeds them.
  ToastQueue& Toasts() { return toasts_; }
  // Where the models of the asset tool come from (the renderer's cache); without it model
  // renderers draw nothing.
  void SetModels(std::function<std::shared_ptr<const Model>(const std::string& path)> models) {
    models_ = std::move(models);
  }

 private:
  ToastQueue toasts_;
  std::function<std::shared_ptr<const Model>(const std::string&)> models_;
  ViewModelAnimator rig_;
  WalkState walk_;
  std::string scene_;
};

}  // namespace zk::gles
