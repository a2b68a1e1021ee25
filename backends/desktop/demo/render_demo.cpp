// zarnik_render_demo: a room full of ads, kits and the HUD, to look at the renderer and time it.
//
//   zarnik_render_demo [--assets DIR] [--frames N] [--screenshot FILE] [--ads N] [--dead]
//                      [--flash] [--vsync]
//                      [--no-world] [--size WxH] [--world-scale F]
// Prints the mean and worst frame time over the run (after a short warm-up).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_transform.hpp>

#include "backends/gles/gl_renderer.h"
#include "backends/gles/gl_window.h"
#include "backends/gles/ui_layout.h"

using namespace zk::gles;

namespace {

// Draws a made-up scene for a fixed number of frames and prints how long the frames took. main
// parses the options, opens the window, sets the renderer up on its GL context and loads the ad
// pictures; then for each frame BuildWorld and BuildHud refill one shared RenderFrame, which the
// renderer draws. Scene time comes from the frame number instead of the clock, so runs with the
// same options and window size describe the same scenes. DemoOptions is filled once by
// ParseOptions and only read afterwards.
struct DemoOptions {
  std::string assets = "assets";
  int frames = 240;
  std::string screenshot;
  int ads = 50;
  bool dead = false;
  bool flash = false;
  bool vsync = false;
  bool world = true;
  float worldScale = 1.0f;
  int width = 1280;
  int height = 720;
};

// Scales first, then turns about the vertical axis, then moves, since the matrix nearest the
// vertex acts first; the position is therefore not affected by scale or yaw.
glm::mat4 Place(glm::vec3 position, glm::vec3 scale, float yawDegrees = 0.0f) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  return glm::scale(m, scale);
}

// An ad turns its picture to the player, as the ads of the game do.
glm::mat4 FacePoint(glm::vec3 position, glm::vec3 target, glm::vec3 scale) {
  glm::vec3 forward = target - position;
  forward.y = 0;
  // Turns the +Z side toward the target: one straight along +X gives atan2(1, 0), 90 degrees,
  // which carries +Z onto +X. Turning about the vertical axis alone keeps the picture upright
  // however high the target is.
  const float yaw = std::atan2(forward.x, forward.z);
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = glm::rotate(m, yaw, glm::vec3(0, 1, 0));
  return glm::scale(m, scale);
}

// Refills frame.meshes from nothing and sets the camera first, because the ads face its position
// and the gun and hand are placed relative to it.
void BuildWorld(RenderFrame& frame, const DemoOptions& options, double seconds) {
  frame.meshes.clear();
  frame.camera.position = {0.0f, 1.7f, 9.0f};
  // The view sways 10 degrees to either side, one full swing in about 21 seconds (2 pi / 0.3), and
  // looks 6 degrees down. The pitch is on the right so that it is applied before the turn and the
  // horizon stays level.
  frame.camera.rotation = glm::angleAxis(glm::radians(static_cast<float>(std::sin(seconds * 0.3) * 10.0)),
                                         glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(-6.0f), glm::vec3(1, 0, 0));
  frame.camera.verticalFovDegrees = 70.0f;
  frame.clearColor = {0.05f, 0.05f, 0.08f, 1.0f};

  // The reference returned points into frame.meshes and may dangle after the next add, as
  // push_back can move the array; finish setting a draw's fields before adding another.
  auto add = [&frame](MeshKind kind, glm::mat4 model, glm::vec4 color, std::string texture = {}) -> MeshDraw& {
    MeshDraw draw;
    draw.mesh = kind;
    draw.model = model;
    draw.baseColor = color;
    draw.texture = std::move(texture);
    frame.meshes.push_back(draw);
    return frame.meshes.back();
  };

  // The room: floor, ceiling, four walls and pillars.
  add(MeshKind::Box, Place({0, -0.5f, 0}, {30, 1, 30}), glm::vec4(1), "textures/world/floor.png");
  add(MeshKind::Box, Place({0, 6.5f, 0}, {30, 1, 30}), glm::vec4(0.6f, 0.6f, 0.65f, 1));
  add(MeshKind::Box, Place({0, 3, -15}, {30, 6, 1}), glm::vec4(1), "textures/world/wall.png");
  add(MeshKind::Box, Place({0, 3, 15}, {30, 6, 1}), glm::vec4(1), "textures/world/wall.png");
  add(MeshKind::Box, Place({-15, 3, 0}, {1, 6, 30}), glm::vec4(1), "textures/world/wall.png");
  add(MeshKind::Box, Place({15, 3, 0}, {1, 6, 30}), glm::vec4(1), "textures/world/wall.png");
  for (int i = 0; i < 24; ++i) {
    const float x = -12.0f + static_cast<float>(i % 6) * 4.8f;
    const float z = -12.0f + static_cast<float>(i / 6) * 6.0f;
    add(MeshKind::Cylinder, Place({x, 3, z}, {0.6f, 3, 0.6f}), glm::vec4(0.75f, 0.72f, 0.7f, 1));
  }

  const char* groups[] = {"net", "download", "tv"};
  // Pictures per group, in the order of groups; the preload loop in main uses the same numbers and
  // has to change with them.
  const int counts[] = {4, 12, 4};
  // Ads swap between their two pictures once per scene second: 1.5 seconds truncates to 1, odd,
  // and picks _b.
  const bool frameB = static_cast<long>(seconds) % 2 == 1;
  for (int i = 0; i < options.ads; ++i) {
    const int group = i % 3;
    // Cycles through the pictures of the group: ad 13 is in group 1 with index 4 % 12 + 1 = 5, so
    // download_5; ad 14 is in group 2 with 4 % 4 + 1 = 1, so tv_1.
    const int index = (i / 3) % counts[group] + 1;
    const float angle = static_cast<float>(i) * 2.399963f;  // golden angle spreads them out
    // The square root spreads the ads evenly by area instead of crowding the middle. With 50 ads
    // the radius runs from about 4.7 for the first to 11.9 for the last, as the fraction under the
    // root stays below 1.
    const float radius = 3.5f + 8.5f * std::sqrt(static_cast<float>(i + 1) / static_cast<float>(options.ads + 1));
    const glm::vec3 at{std::sin(angle) * radius, 1.4f + 0.2f * std::sin(static_cast<float>(seconds) * 2 + i),
                       std::cos(angle) * radius - 3.0f};
    const glm::vec3 size = group == 1 ? glm::vec3(1.8f, 0.56f, 1) : (group == 2 ? glm::vec3(1.6f, 0.9f, 1) : glm::vec3(1.6f, 0.8f, 1));
    const std::string picture = std::string("textures/ads/") + groups[group] + "_" + std::to_string(index) + (frameB ? "_b.png" : "_a.png");
    MeshDraw& ad = add(MeshKind::Quad, FacePoint(at, frame.camera.position, size), glm::vec4(1), picture);
    ad.unlit = true;
    ad.hasSecondColor = true;
    ad.secondColor = {0.1f, 0.1f, 0.1f, 1};
    // A thin back board and the close button in the picture's top-right corner.
    add(MeshKind::Box, FacePoint(at, frame.camera.position, glm::vec3(size.x * 1.04f, size.y * 1.06f, 0.04f)) *
                           glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -0.8f)),
        glm::vec4(0.15f, 0.15f, 0.18f, 1));
    // The offsets are in world units because FacePoint is given scale 1 here, and the shrink to
    // 0.14 stands last so it does not shorten them. A download ad of 1.8 by 0.56 gets its button
    // at 0.81 sideways and 0.19 up from the centre, 0.01 in front of the picture.
    MeshDraw& close = add(MeshKind::Quad,
                          FacePoint(at, frame.camera.position, glm::vec3(1)) *
                              glm::translate(glm::mat4(1.0f), glm::vec3(size.x * 0.5f - 0.09f, size.y * 0.5f - 0.09f, 0.01f)) *
                              glm::scale(glm::mat4(1.0f), glm::vec3(0.14f)),
                          glm::vec4(1), "textures/ads/close.png");
    close.unlit = true;
  }

  const char* kits[] = {"textures/kits/health.png", "textures/kits/health_fake.png", "textures/kits/ammo.png", "textures/kits/ammo_fake.png"};
  for (int i = 0; i < 16; ++i) {
    const float x = -10.0f + static_cast<float>(i) * 1.35f;
    add(MeshKind::Box, Place({x, 0.3f, 4.0f - static_cast<float>(i % 3)}, {0.6f, 0.6f, 0.6f}, static_cast<float>(seconds * 40 + i * 20)),
        glm::vec4(1), kits[i % 4]);
  }
  for (int i = 0; i < 40; ++i) {
    MeshDraw& hole = add(MeshKind::Quad, Place({-12.0f + static_cast<float>(i) * 0.6f, 1.0f + static_cast<float>(i % 5) * 0.5f, -14.45f}, {0.3f, 0.3f, 1}),
                         glm::vec4(1), "textures/fx/hole.png");
    hole.unlit = false;
  }
  for (int i = 0; i < 10; ++i) {
    MeshDraw& hit = add(MeshKind::Quad, Place({-4.0f + static_cast<float>(i) * 0.9f, 2.2f, 1.0f}, {0.6f, 0.6f, 1}), glm::vec4(1, 1, 1, 0.9f), "textures/fx/hit.png");
    hit.unlit = true;
    hit.billboard = true;
  }
  for (int i = 0; i < 30; ++i) {
    const float x = -11.0f + static_cast<float>(i % 10) * 2.4f;
    const float z = -9.0f + static_cast<float>(i / 10) * 3.0f;
    add(i % 2 ? MeshKind::Capsule : MeshKind::Sphere, Place({x, i % 2 ? 1.0f : 0.5f, z}, glm::vec3(0.6f)),
        glm::vec4(0.3f + 0.02f * static_cast<float>(i), 0.8f, 0.4f, 1));
  }

  // The first-person gun and hand, placed in front of the camera.
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), frame.camera.position) * glm::mat4_cast(frame.camera.rotation);
  // Placed in camera space, where -Z is forward, and then carried to the world, so the gun keeps
  // its spot in view as the camera sways.
  MeshDraw& gun = add(MeshKind::Box, cameraToWorld * Place({0.3f, -0.3f, -0.7f}, {0.07f, 0.1f, 0.4f}), glm::vec4(0.2f, 0.2f, 0.22f, 1));
  gun.viewModel = true;
  MeshDraw& hand = add(MeshKind::Capsule, cameraToWorld * Place({0.3f, -0.37f, -0.55f}, {0.09f, 0.07f, 0.09f}), glm::vec4(0.9f, 0.7f, 0.55f, 1));
  hand.viewModel = true;
}

void BuildHud(RenderFrame& frame, glm::ivec2 size, const DemoOptions& options, double seconds) {
  frame.ui.clear();
  const glm::vec2 screen{static_cast<float>(size.x), static_cast<float>(size.y)};
  const float scale = UiScale(screen);
  const Rect root = ScreenRect(screen);
  // As with add, the reference holds only until the next call; hpText, for one, is finished before
  // the bar is added.
  auto ui = [&frame](Rect rect, glm::vec4 color) -> UiDraw& {
    UiDraw draw;
    draw.rect = rect;
    draw.color = color;
    frame.ui.push_back(draw);
    return frame.ui.back();
  };

  // Made-up values that change with scene time: health falls from 100 to 41 and starts over,
  // ammunition from 10 to 4. At 5 seconds they read 65 and 5.
  const int hp = 100 - static_cast<int>(seconds * 7.0) % 60;
  const int ammo = 10 - static_cast<int>(seconds) % 7;

  UiDraw& crosshair = ui(ResolveRect(AnchorAt({0.5f, 0.5f}, {0, 0}, {32, 32}), root, scale), glm::vec4(1));
  crosshair.texture = "textures/ui/crosshair.png";

  // Bottom-left: health line, bar; bottom-right: ammunition line and the ten bullet icons.
  UiDraw& hpText = ui(ResolveRect(AnchorAt({0, 1}, {24, -64}, {320, 40}), root, scale), glm::vec4(0));
  hpText.text = "Health:" + std::to_string(hp) + "%";
  hpText.fontSize = 30 * scale;
  hpText.bold = true;
  hpText.verticalAlign = TextVerticalAlign::Bottom;
  const Rect bar = ResolveRect(AnchorAt({0, 1}, {24, -28}, {300, 18}), root, scale);
  ui(bar, glm::vec4(0.1f, 0.1f, 0.1f, 0.8f));
  // The fill lies 2 pixels inside the bar on each side, so its full width is the bar's less 4: a
  // 300 pixel bar at 65 health gets 296 * 0.65 = 192.4.
  ui({bar.x + 2, bar.y + 2, (bar.width - 4) * static_cast<float>(hp) / 100.0f, bar.height - 4}, glm::vec4(0.85f, 0.1f, 0.15f, 1));

  UiDraw& ammoText = ui(ResolveRect(AnchorAt({1, 1}, {-24, -64}, {360, 40}), root, scale), glm::vec4(0));
  ammoText.text = "Ammunition:" + std::to_string(ammo) + "|" + std::to_string(30);
  ammoText.fontSize = 30 * scale;
  ammoText.bold = true;
  ammoText.align = TextAlign::Right;
  ammoText.verticalAlign = TextVerticalAlign::Bottom;
  for (int i = 0; i < 10; ++i) {
    if (i >= ammo) continue;
    // Slots are fixed from the right edge, 22 units apart: bullet 9 sits at -24 and bullet 0 at
    // -222. Bullets with i >= ammo are left out, so the row empties from the right.
    UiDraw& bullet = ui(ResolveRect(AnchorAt({1, 1}, {-24.0f - static_cast<float>(9 - i) * 22.0f, -20}, {18, 36}), root, scale), glm::vec4(1));
    bullet.texture = "textures/ui/bullet.png";
  }

  if (options.flash) ui(root, glm::vec4(0.9f, 0.0f, 0.0f, 0.35f));
  if (options.dead) {
    ui(root, glm::vec4(0, 0, 0, 0.6f));
    UiDraw& panel = ui(ResolveRect(AnchorAt({0.5f, 0.5f}, {0, 0}, {640, 220}), root, scale), glm::vec4(0.25f, 0.02f, 0.05f, 0.9f));
    panel.text = "Yeah you just died bro\n\nPress Enter to try again";
    panel.fontSize = 40 * scale;
    panel.bold = true;
    panel.align = TextAlign::Center;
    panel.verticalAlign = TextVerticalAlign::Middle;
    UiDraw& warning = ui(ResolveRect(AnchorAt({0.5f, 0.5f}, {0, -150}, {64, 64}), root, scale), glm::vec4(1));
    warning.texture = "textures/ui/warning.png";
  }
}

bool ParseOptions(int argc, char** argv, DemoOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the following argument and steps i past it. With none left it gives an empty string,
    // which atoi and atof turn into 0 and --size rejects, as sscanf then fails to read two
    // numbers.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--assets") options.assets = next();
    else if (arg == "--frames") options.frames = std::atoi(next());
    else if (arg == "--screenshot") options.screenshot = next();
    else if (arg == "--ads") options.ads = std::atoi(next());
    else if (arg == "--dead") options.dead = true;
    else if (arg == "--flash") options.flash = true;
    else if (arg == "--vsync") options.vsync = true;
    else if (arg == "--no-world") options.world = false;
    else if (arg == "--world-scale") options.worldScale = static_cast<float>(std::atof(next()));
    else if (arg == "--size") {
      if (std::sscanf(next(), "%dx%d", &options.width, &options.height) != 2) return false;
    }
    else {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  DemoOptions options;
  if (!ParseOptions(argc, argv, options)) return 2;
  WindowOptions windowOptions;
  windowOptions.title = "Zarnik render demo";
  windowOptions.vsync = options.vsync;
  windowOptions.width = options.width;
  windowOptions.height = options.height;
  std::string error;
  std::unique_ptr<GlWindow> window = GlWindow::Open(windowOptions, error);
  if (!window) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("GL_RENDERER: %s\nGL_VERSION: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  GlRenderer renderer;
  RendererOptions rendererOptions;
  rendererOptions.assetsRoot = options.assets;
  rendererOptions.worldScale = options.worldScale;
  if (!renderer.Initialize(rendererOptions, error)) {
    std::fprintf(stderr, "renderer: %s\n", error.c_str());
    return 1;
  }

  // Every picture the run shows is loaded before the clock starts, as a scene load would.
  const auto loadStart = std::chrono::steady_clock::now();
  for (const char* group : {"net", "download", "tv"}) {
    for (int i = 1; i <= 12; ++i) {
      // net and tv end at picture 4 and download at 12: 20 ads with two pictures each, 40 loads.
      if (std::string(group) != "download" && i > 4) break;
      for (const char* frameName : {"_a.png", "_b.png"}) {
        renderer.PreloadTexture(std::string("textures/ads/") + group + "_" + std::to_string(i) + frameName);
      }
    }
  }
  std::printf("textures preloaded in %.0f ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count());

  RenderFrame frame;
  const int warmUp = 10;
  std::vector<double> times;  // milliseconds, after the warm-up
  for (int f = 0; f < options.frames && !window->ShouldClose(); ++f) {
    window->PollInput();
    if (window->Input().WasKeyPressed("escape")) window->RequestClose();
    const auto start = std::chrono::steady_clock::now();
    const double seconds = f / 60.0;
    const glm::ivec2 size = window->FramebufferSize();
    BuildWorld(frame, options, seconds);
    if (!options.world) frame.meshes.clear();
    BuildHud(frame, size, options, seconds);
    renderer.Draw(frame, size);
    const bool last = f + 1 == options.frames;
    // Saved before SwapBuffers, as the back buffer's contents are undefined after a swap.
    if (last && !options.screenshot.empty()) renderer.SaveScreenshot(options.screenshot, size);
    glFinish();  // count the rasterising, not only the command submission
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // 240 frames leave 230 samples; a run of 10 or fewer leaves none and prints no timing line.
    if (f >= warmUp) times.push_back(ms);
    window->SwapBuffers();
  }
  const RenderStats& stats = renderer.LastStats();
  std::printf("mesh draw calls %d for %d meshes, UI draw calls %d, UI quads %d, texture binds %d\n", stats.meshDraws, stats.meshInstances, stats.uiDrawCalls,
              stats.uiQuads, stats.textureBinds);
  if (!times.empty()) {
    double total = 0;
    for (double t : times) total += t;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // Both indexes stay below the size for a non-empty list: 230 samples read the median at 115
    // and the 95th percentile at 230 * 95 / 100 = 218.
    std::printf("frame time over %zu frames: mean %.2f ms, median %.2f ms, 95th percentile %.2f ms, worst %.2f ms\n",
                sorted.size(), total / static_cast<double>(sorted.size()), sorted[sorted.size() / 2],
                sorted[sorted.size() * 95 / 100], sorted.back());
  }
  return 0;
}
