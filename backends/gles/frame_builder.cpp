// The World as one frame of plain data: what the renderer draws, decided without GL.
#include "backends/gles/frame_builder.h"

#include "backends/gles/decoded_video.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "backends/gles/combat_view.h"
#include "backends/gles/text_layout.h"
#include "backends/gles/widget_layout.h"
#include "engine/core/runtime_textures.h"
#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk::gles {

namespace {

using zk::SceneObject;

const glm::mat4 kMirrorZ = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
const glm::mat4 kMirrorMeshX = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1));

glm::vec4 ToVec(const zk::Color& c) { return {c.r, c.g, c.b, c.a}; }

MeshKind ToMeshKind(zk::MeshKind k) {
  switch (k) {
    case zk::MeshKind::Box: return MeshKind::Box;
    case zk::MeshKind::Quad: return MeshKind::Quad;
    case zk::MeshKind::Sphere: return MeshKind::Sphere;
    case zk::MeshKind::Capsule: return MeshKind::Capsule;
    case zk::MeshKind::Cylinder: return MeshKind::Cylinder;
  }
  return MeshKind::Box;
}

bool Visible(const SceneObject& o) { return o.ActiveInHierarchy() && !o.IsDestroyed(); }

SceneObject* FindDescendant(const SceneObject& root, const std::string& name) {
  for (SceneObject* c : root.Children()) {
    if (c->Name() == name) return c;
    if (SceneObject* d = FindDescendant(*c, name)) return d;
  }
  return nullptr;
}

// How the view model is drawn this frame: a matrix put in front of the world matrix of each
// object under a moved limb, the objects not drawn, and the rig's pose for the models' parts.
struct ViewModelAdjust {
  std::unordered_map<const SceneObject*, glm::mat4> moved;
  std::unordered_set<const SceneObject*> hidden;
  RigPose pose;
  glm::mat4 muzzle{0.0f};  // the gun's world matrix as drawn (engine axes); zero when not drawn

  // The adjustment of `o`: the one of its nearest moved or hidden ancestor (itself included).
  bool Find(const SceneObject* o, glm::mat4& adjust) const {
    adjust = glm::mat4(1.0f);
    bool found = false;
    for (; o; o = o->Parent()) {
      if (hidden.count(o)) return false;
      if (auto it = moved.find(o); !found && it != moved.end()) {
        adjust = it->second;
        found = true;
      }
    }
    return true;
  }
};

// Moved in its parent's axes, turned about its own: W' = P · T(offset) · L · R(degrees).
glm::mat4 MovedLimb(const SceneObject& part, const LimbPose& limb) {
  const glm::mat4 world0 = part.WorldMatrix();
  const glm::mat4 parent = part.Parent() ? part.Parent()->WorldMatrix() : glm::mat4(1.0f);
  const glm::mat4 local = glm::inverse(parent) * world0;
  const glm::mat4 turned = glm::mat4_cast(zk::EulerDegrees(limb.degrees));
  const glm::mat4 world1 = parent * glm::translate(glm::mat4(1.0f), limb.offset) * local * turned;
  return world1 * glm::inverse(world0);
}

ViewModelAdjust PoseViewModel(const zk::engine::World& world, ViewModelAnimator& rig, const WalkState& walk) {
  ViewModelAdjust out;
  SceneObject* ui = world.FindByName("PlayerUI");
  if (!ui || !Visible(*ui)) return out;
  const auto* animator = ui->GetComponent<zk::Animator>();
  if (!animator) return out;
  SceneObject* fists = ui->FindChild("Fists");
  SceneObject* gun = ui->FindChild("Gun");
  const bool hasGun = animator->GetBool("HasGun");
  if (fists && hasGun) out.hidden.insert(fists);
  if (gun && !hasGun) out.hidden.insert(gun);

  out.pose = rig.Update(animator->CurrentState(), animator->StateTime(), animator->StateLength(), walk.walk,
                        walk.phase);
  if (out.pose.lowered >= 0.999f) {
    out.hidden.insert(ui);
    return out;
  }
  if (fists && !hasGun) {
    if (SceneObject* r = FindDescendant(*fists, "RightHand")) out.moved[r] = MovedLimb(*r, out.pose.right);
    if (SceneObject* l = FindDescendant(*fists, "LeftHand")) out.moved[l] = MovedLimb(*l, out.pose.left);
  }
  if (gun && hasGun) {
    out.moved[gun] = MovedLimb(*gun, out.pose.gun);
    out.muzzle = out.moved[gun] * gun->WorldMatrix();
  }
  return out;
}

// A part's turn about its pivot for the rig's pose: the fingers curl into a fist, the slide
// runs back, the magazine slides down the grip. Mesh axes (x mirrored, see MirrorModel).
glm::mat4 PartPose(const SceneObject& o, const ModelPart& part, const RigPose& pose) {
  const std::string& who = o.Name();
  float curl = 0;
  if (who == "RightHand") curl = pose.rightCurl;
  else if (who == "LeftHand") curl = pose.leftCurl;
  else if (who == "GunHand") curl = 0.8f;  // round the grip
  glm::mat4 m(1.0f);
  const auto about = [&](const glm::mat4& turn) {
    return glm::translate(glm::mat4(1.0f), part.pivot) * turn * glm::translate(glm::mat4(1.0f), -part.pivot);
  };
  // Positive turns about +x carry +z (forward) down: the fingers close under the palm.
  if (part.name == "fingers") m = about(glm::rotate(glm::mat4(1.0f), glm::radians(95.0f * curl), {1, 0, 0}));
  else if (part.name == "fingertips") m = about(glm::rotate(glm::mat4(1.0f), glm::radians(100.0f * curl), {1, 0, 0}));
  const float side = who == "LeftHand" ? -1.0f : 1.0f;  // the left hand is the right one mirrored
  if (part.name == "thumb") m = about(glm::rotate(glm::mat4(1.0f), glm::radians(35.0f * curl * side), {0, 1, 0}) *
                                           glm::rotate(glm::mat4(1.0f), glm::radians(30.0f * curl), {1, 0, 0}));
  else if (part.name == "slide") m = glm::translate(glm::mat4(1.0f), {0, 0, -pose.slide});
  else if (part.name == "magazine") m = glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.97f, -0.24f) * pose.magazine);
  return m;
}

// A video player on the object shows its picture in place of the object's own once it has
// started and its first picture has come (and keeps its last picture when a clip that does not
// loop is over).
std::string VideoTextureOf(const SceneObject& o, const std::string& own, const FrameOptions& options) {
  const auto* video = o.GetComponent<zk::VideoPlayer>();
  if (video && video->Enabled() && video->PlayerId() > 0 && (video->IsPlaying() || video->Time() > 0) &&
      (!options.videoPictureShown || options.videoPictureShown(video->PlayerId())))
    return VideoTextureName(video->PlayerId());
  return own;
}

UiDraw Box(const Rect& r, glm::vec4 color, std::string texture = {}) {
  UiDraw d;
  d.rect = r;
  d.color = color;
  d.texture = std::move(texture);
  return d;
}

// A control under the mouse, or with the keyboard's focus, is drawn lighter; the focus is framed.
enum class Highlight { None, Hover, Focus };

void AddWidget(const WidgetBox& box, float scale, const FrameOptions& options, std::vector<UiDraw>& ui,
               Highlight highlight = Highlight::None) {
  const SceneObject& o = *box.object;
  float alpha = AnimatedAlpha(o);
  // A flash over most of the screen (a wound's red, a kill's white) is as strong as the
  // player's comfort option lets it be.
  if (const auto* a = o.GetComponent<zk::Animator>(); a && a->CurrentState() == "Flash" &&
      box.rect.width * box.rect.height >= 0.5f * options.screenSize.x * options.screenSize.y)
    alpha *= std::clamp(options.screenFlashes, 0.0f, 1.0f);
  if (alpha <= 0.0f) return;
  const Rect& r = box.rect;
  if (auto* img = o.GetComponent<zk::Image>(); img && img->Enabled() && !IsEmptyTextBand(o)) {
    glm::vec4 c = ToVec(img->color);
    c.a *= alpha;
    if (highlight != Highlight::None) c = glm::vec4(glm::mix(glm::vec3(c), glm::vec3(1.0f), 0.22f), std::max(c.a, 0.9f));
    if (c.a > 0.0f) ui.push_back(Box(r, c, img->sprite.path));
  }
  if (highlight == Highlight::Focus) {
    const float t = std::max(2.0f * scale, 1.0f);
    const glm::vec4 gold{1.0f, 0.84f, 0.2f, alpha};
    ui.push_back(Box({r.x - t, r.y - t, r.width + 2 * t, t}, gold));
    ui.push_back(Box({r.x - t, r.y + r.height, r.width + 2 * t, t}, gold));
    ui.push_back(Box({r.x - t, r.y, t, r.height}, gold));
    ui.push_back(Box({r.x + r.width, r.y, t, r.height}, gold));
  }
  if (auto* raw = o.GetComponent<zk::RawImage>(); raw && raw->Enabled()) {
    // A picture downloaded while the game runs is drawn under its runtime name.
    const std::string runtime = zk::engine::RuntimeTextures::CacheName(raw->texture);
    const std::string texture = runtime.empty() ? VideoTextureOf(o, raw->texture.path, options) : runtime;
    if (!texture.empty()) {
      glm::vec4 c = ToVec(raw->color);
      c.a *= alpha;
      ui.push_back(Box(r, c, texture));
    }
  }
  if (auto* s = o.GetComponent<zk::Slider>(); s && s->Enabled()) {
    ui.push_back(Box(r, ToVec(s->backColor)));
    const float span = s->maxValue - s->minValue;
    const float f = span != 0 ? std::clamp((s->value - s->minValue) / span, 0.0f, 1.0f) : 0.0f;
    if (f > 0.0f) ui.push_back(Box({r.x, r.y, r.width * f, r.height}, ToVec(s->fillColor)));
  }
  if (auto* t = o.GetComponent<zk::Toggle>(); t && t->Enabled()) {
    const float side = std::min(r.height, r.width);
    const Rect check{r.x, r.y + (r.height - side) * 0.5f, side, side};
    ui.push_back(Box(check, {0.1f, 0.1f, 0.12f, 0.9f}));
    if (t->isOn) {
      const float inset = side * 0.22f;
      ui.push_back(Box({check.x + inset, check.y + inset, side - 2 * inset, side - 2 * inset}, {0.9f, 0.9f, 0.9f, 1}));
    }
  }
  if (auto* f = o.GetComponent<zk::InputField>(); f && f->Enabled()) {
    const float inset = 8.0f * scale;
    UiDraw d;
    d.rect = {r.x + inset, r.y, std::max(r.width - 2 * inset, 0.0f), r.height};
    d.color = glm::vec4(0.0f);
    d.fontSize = 22.0f * scale;
    d.wrap = false;
    d.verticalAlign = TextVerticalAlign::Middle;
    if (f->text.empty() && !f->focused) {
      d.text = f->placeholder;
      d.textColor = {0.55f, 0.55f, 0.6f, alpha};
    } else {
      d.text = f->text;
      d.password = f->password;
      d.textColor = {0.95f, 0.95f, 0.95f, alpha};
      // The caret; a password field would star it too, so it has none.
      if (f->focused && !f->password) d.text += "|";
    }
    if (!d.text.empty()) ui.push_back(d);
  }
  if (auto* t = o.GetComponent<zk::Text>(); t && t->Enabled() && !t->text.empty())
    ui.push_back(TextWidgetDraw(*t, r, scale, alpha));
}

void AddToast(const Toast& toast, Rect panel, float scale, float alpha, std::vector<UiDraw>& ui) {
  // Its text never under the smallest readable size; on a small screen the notice grows to
  // keep two lines of it.
  const float fontSize = std::max(20.0f * scale, kSmallestTextPixels);
  const float pad = 10.0f * scale;
  panel.height = std::max(panel.height, 2 * pad + 2.4f * fontSize);
  ui.push_back(Box(panel, {0.08f, 0.08f, 0.1f, 0.9f * alpha}));
  float textLeft = panel.x + pad;
  if (!toast.icon.empty()) {
    const float side = panel.height - 2 * pad;
    ui.push_back(Box({panel.x + pad, panel.y + pad, side, side}, glm::vec4(1.0f, 1.0f, 1.0f, alpha), toast.icon));
    textLeft += side + pad;
  }
  UiDraw d;
  d.rect = {textLeft, panel.y + pad, panel.x + panel.width - pad - textLeft, panel.height - 2 * pad};
  d.color = glm::vec4(0.0f);
  d.text = toast.text;
  d.textColor.a = alpha;
  d.fontSize = fontSize;
  d.verticalAlign = TextVerticalAlign::Middle;
  ui.push_back(d);
}

// The frame-time overlay's line: its size and the room either side of it.
constexpr float kOverlayFontSize = 18.0f, kOverlayPadding = 12.0f;
float OverlayTextWidth(const FrameOptions& options) {
  if (!options.fonts || !options.fonts->IsLoaded() || options.overlay.empty()) return 0;
  return MeasureLine(*options.fonts, options.overlay, kOverlayFontSize, false);
}

// Where the frame-time overlay stands this frame: in the top-right corner, below the pictures
// and texts of the interface that stand there (a badge, a portrait, the score), so that on a
// narrow screen it covers none of them. A widget over a quarter of the screen (a frame around
// it, a flash, a window's backdrop) is a background, not something in the corner.
Rect OverlayPlace(const std::vector<WidgetBox>& boxes, const FrameOptions& options) {
  const glm::vec2 screen = options.screenSize;
  Rect place = OverlayRect(screen, OverlayTextWidth(options));
  const auto crosses = [](const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  std::vector<Rect> taken;
  for (const WidgetBox& box : boxes) {
    const SceneObject& o = *box.object;
    if (box.rect.width * box.rect.height > 0.25f * screen.x * screen.y || AnimatedAlpha(o) <= 0.0f) continue;
    const auto* img = o.GetComponent<zk::Image>();
    const auto* raw = o.GetComponent<zk::RawImage>();
    if ((img && img->Enabled() && !img->sprite.path.empty()) || (raw && raw->Enabled())) taken.push_back(box.rect);
    if (const auto* t = o.GetComponent<zk::Text>(); t && t->Enabled() && !t->text.empty())
      taken.push_back(options.fonts && options.fonts->IsLoaded()
                          ? LayoutUiText(*options.fonts, TextWidgetDraw(*t, box.rect, box.scale, 1.0f)).layout.bounds
                          : box.rect);
  }
  // Down past each thing in the way, until the place is clear (or would leave the screen).
  for (bool moved = true; moved;) {
    moved = false;
    for (const Rect& r : taken)
      if (crosses(place, r) && r.y + r.height + 8 + place.height <= screen.y) {
        place.y = r.y + r.height + 8;
        moved = true;
      }
  }
  return place;
}

// What a notice must not cover: every text drawn so far (the interface's and an open window's,
// where its lines are), the HUD's bars, and the frame-time overlay.
std::vector<Rect> KeepClear(const std::vector<UiDraw>& ui, const std::vector<WidgetBox>& boxes,
                            const FrameOptions& options) {
  std::vector<Rect> out;
  for (const UiDraw& d : ui) {
    if (d.text.empty() || d.textColor.a <= 0.0f) continue;
    out.push_back(options.fonts && options.fonts->IsLoaded() ? LayoutUiText(*options.fonts, d).layout.bounds : d.rect);
  }
  for (const WidgetBox& b : boxes)
    if (b.object->GetComponent<zk::Slider>()) out.push_back(b.rect);
  if (!options.overlay.empty()) out.push_back(OverlayPlace(boxes, options));
  return out;
}

}  // namespace

Rect NoticeRect(const std::vector<WidgetBox>& widgets, glm::vec2 screen, const std::vector<Rect>& keepClear,
                bool* clear) {
  if (clear) *clear = true;
  // The scene's notice place: the interface object the game service's notices are tagged to.
  const float scale = UiScale(screen);
  Rect own = ResolveRect(AnchorAt({1, 0}, {-16, 16}, {420, 76}), ScreenRect(screen), scale);
  for (const WidgetBox& w : widgets)
    if (w.object && w.object->Tag() == "GameService" && w.rect.width > 0 && w.rect.height > 0) {
      own = w.rect;
      break;
    }
  const float m = 16.0f * scale;
  const glm::vec2 size{own.width, own.height};
  const Rect candidates[] = {
      own,
      {screen.x - m - size.x, m, size.x, size.y},                          // top right
      {m, m, size.x, size.y},                                              // top left
      {(screen.x - size.x) * 0.5f, m, size.x, size.y},                     // top middle
      {screen.x - m - size.x, (screen.y - size.y) * 0.5f, size.x, size.y},  // right middle
      {m, (screen.y - size.y) * 0.5f, size.x, size.y},                     // left middle
  };
  const auto covered = [&](const Rect& c) {
    float area = 0;
    for (const Rect& k : keepClear) {
      const float w = std::min(c.x + c.width, k.x + k.width) - std::max(c.x, k.x);
      const float h = std::min(c.y + c.height, k.y + k.height) - std::max(c.y, k.y);
      if (w > 0 && h > 0) area += w * h;
    }
    return area;
  };
  Rect best = own;
  float least = -1;
  for (const Rect& c : candidates) {
    const float area = covered(c);
    if (area == 0) return c;
    if (least < 0 || area < least) {
      least = area;
      best = c;
    }
  }
  if (clear) *clear = false;
  return best;
}

Rect OverlayRect(glm::vec2 screen, float textWidth) {
  const glm::vec2 margin{8, 8};
  const float width = std::min(textWidth > 0 ? textWidth + 2 * kOverlayPadding : 300.0f, screen.x - 2 * margin.x);
  return {screen.x - margin.x - width, margin.y, width, 30};
}

namespace {

void AddCrosshair(glm::vec2 screen, float scale, std::vector<UiDraw>& ui) {
  const glm::vec2 c = screen * 0.5f;
  const float arm = 9.0f * scale, thick = std::max(2.0f * scale, 1.0f), gap = 3.0f * scale;
  const glm::vec4 color{1, 1, 1, 0.85f};
  ui.push_back(Box({c.x - gap - arm, c.y - thick * 0.5f, arm, thick}, color));
  ui.push_back(Box({c.x + gap, c.y - thick * 0.5f, arm, thick}, color));
  ui.push_back(Box({c.x - thick * 0.5f, c.y - gap - arm, thick, arm}, color));
  ui.push_back(Box({c.x - thick * 0.5f, c.y + gap, thick, arm}, color));
}

using ModelSource = std::function<std::shared_ptr<const Model>(const std::string&)>;

// The largest share of the view's height a hit or death effect may cover.
constexpr float kEffectShare = 0.15f;
// How long the muzzle flash and the sparks show; seconds of game time.
constexpr double kMuzzleSeconds = 0.06;
constexpr double kSparkSeconds = 0.15;
// Where the muzzle is on the gun's model (its own axes, world units).
const glm::vec4 kMuzzlePoint{0.0f, 0.036f, 0.16f, 1.0f};

// Each part of a model as its own draw, posed after its parent.
void AddModel(const SceneObject& o, const zk::MeshRenderer& r, const glm::mat4& adjust, const RigPose& pose,
              const ModelSource& models, std::vector<MeshDraw>& out) {
  const std::shared_ptr<const Model> model = models ? models(r.Model()) : nullptr;
  if (!model) return;
  const glm::mat4 base = MirrorModel(adjust * o.WorldMatrix());
  const glm::vec4 tint = ToVec(r.Materials()[0].color);
  std::vector<glm::mat4> local(model->parts.size(), glm::mat4(1.0f));
  for (std::size_t i = 0; i < model->parts.size(); ++i) {
    const ModelPart& part = model->parts[i];
    const glm::mat4 parent = part.parent >= 0 ? local[static_cast<std::size_t>(part.parent)] : glm::mat4(1.0f);
    local[i] = parent * PartPose(o, part, pose);
    MeshDraw d;
    d.modelFile = r.Model();
    d.part = static_cast<int>(i);
    d.model = base * local[i];
    d.baseColor = glm::vec4(part.color, 1.0f) * tint;
    d.viewModel = r.ViewModel();
    out.push_back(std::move(d));
  }
}

bool IsBitingKit(const std::string& texture) {
  return texture == "textures/kits/health_fake.png" || texture == "textures/kits/ammo_fake.png";
}

// The colour-blind help's sign of what a thing's colour tells: lying on top of a flat thing
// (a floor tile), a badge over anything else (a creature). Its shape and word say it, not a colour.
void AddSign(bool good, const glm::mat4& engineWorld, std::vector<MeshDraw>& meshes) {
  const glm::vec3 size{glm::length(glm::vec3(engineWorld[0])), glm::length(glm::vec3(engineWorld[1])),
                       glm::length(glm::vec3(engineWorld[2]))};
  const glm::vec3 at(engineWorld[3]);
  MeshDraw d;
  d.mesh = MeshKind::Quad;
  d.baseColor = glm::vec4(1.0f);
  d.unlit = true;
  if (size.y < 0.35f * std::min(size.x, size.z)) {
    const float side = 0.8f * std::min(size.x, size.z);
    const glm::vec3 top = at + glm::normalize(glm::vec3(engineWorld[1])) * (0.5f * size.y + 0.02f);
    glm::mat4 flat = glm::translate(glm::mat4(1.0f), top) *
                     glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)) *
                     glm::scale(glm::mat4(1.0f), glm::vec3(side));
    d.model = MirrorModel(flat);
    d.texture = good ? "textures/hud/tile_good.png" : "textures/hud/tile_bad.png";
  } else {
    d.model = glm::scale(glm::translate(glm::mat4(1.0f), MirrorPoint(at + glm::vec3(0, 0.5f * size.y + 0.45f, 0))),
                         glm::vec3(0.9f, 0.45f, 0.9f));
    d.texture = good ? "textures/hud/sign_good.png" : "textures/hud/sign_bad.png";
    d.billboard = true;
  }
  meshes.push_back(d);
}

MeshDraw Billboard(glm::vec3 enginePoint, float size, const char* texture, glm::vec4 color, bool viewModel) {
  MeshDraw d;
  d.mesh = MeshKind::Quad;
  d.model = glm::scale(glm::translate(glm::mat4(1.0f), MirrorPoint(enginePoint)), glm::vec3(size));
  d.texture = texture;
  d.baseColor = color;
  d.unlit = true;
  d.billboard = true;
  d.viewModel = viewModel;
  return d;
}

// The muzzle's flash (and its light on the walls) just after a shot, and the sparks where the
// last blow landed, sized for the distance.
void AddShotEffects(const feedback::CombatFeedback& fb, double now, const glm::mat4& gun, glm::vec3 eye, float fov,
                    RenderFrame& frame) {
  const double sinceShot = now - fb.firedAt;
  if (fb.firedAt >= 0 && sinceShot < kMuzzleSeconds && gun != glm::mat4(0.0f)) {
    const glm::vec3 muzzle = glm::vec3(gun * kMuzzlePoint);
    frame.meshes.push_back(Billboard(muzzle, 0.1f, "textures/fx/muzzle.png", glm::vec4(1.0f), true));
    if (frame.pointLights.size() >= static_cast<std::size_t>(kMaxPointLights)) frame.pointLights.pop_back();
    frame.pointLights.insert(frame.pointLights.begin(), PointLightDraw{MirrorPoint(muzzle), {1.6f, 1.1f, 0.5f}, 5.0f});
  }
  const double sinceStrike = now - fb.struckAt;
  if (fb.struckAt >= 0 && sinceStrike < kSparkSeconds) {
    const float t = static_cast<float>(sinceStrike / kSparkSeconds);
    const glm::vec3 at = fb.struckPoint + fb.struckNormal * 0.03f;
    const float size = SparkSize(glm::length(at - eye), fov) * (0.8f + 0.4f * t);
    frame.meshes.push_back(Billboard(at, size, "textures/fx/spark.png", {1.0f, 0.9f, 0.6f, 1.0f - t}, false));
  }
}

// The scene's nearest lamps to the eye, up to the renderer's few.
void AddPointLights(const zk::engine::World& world, RenderFrame& frame) {
  struct Lamp {
    float distance;
    PointLightDraw draw;
  };
  std::vector<Lamp> lamps;
  for (const SceneObject* o : world.Objects()) {
    if (!Visible(*o)) continue;
    const auto* lamp = o->GetComponent<zk::PointLight>();
    if (!lamp || !lamp->Enabled() || lamp->range <= 0) continue;
    PointLightDraw d{MirrorPoint(o->Position()), glm::vec3(lamp->color.r, lamp->color.g, lamp->color.b) * lamp->intensity,
                     lamp->range};
    lamps.push_back({glm::length(d.position - frame.camera.position), d});
  }
  std::stable_sort(lamps.begin(), lamps.end(), [](const Lamp& a, const Lamp& b) { return a.distance < b.distance; });
  for (const Lamp& l : lamps) {
    if (frame.pointLights.size() >= static_cast<std::size_t>(kMaxPointLights)) break;
    frame.pointLights.push_back(l.draw);
  }
}

// The hit marker round the crosshair, and the wedge on a ring round it that points at what
// last hurt the player.
void AddCombatMarks(const feedback::CombatFeedback& fb, double now, const SceneObject& camera, glm::vec2 screen,
                    float scale, bool colorBlind, std::vector<UiDraw>& ui) {
  const glm::vec2 c = screen * 0.5f;
  const float marker = fb.struckAt >= 0 ? MarkerAlpha(now - fb.struckAt) : 0.0f;
  if (marker > 0 && fb.struckKind != feedback::HitKind::None) {
    const bool kill = fb.struckKind == feedback::HitKind::Kill;
    const char* texture = kill ? "textures/hud/hit_kill.png"
                          : fb.struckKind == feedback::HitKind::Double ? "textures/hud/hit_double.png"
                                                                       : "textures/hud/hit.png";
    const float side = (kill ? 56.0f : 44.0f) * scale;
    glm::vec4 color = MarkerColor(fb.struckKind, colorBlind);
    color.a *= marker;
    ui.push_back(Box({c.x - side * 0.5f, c.y - side * 0.5f, side, side}, color, texture));
  }
  const float hurt = fb.hurtAt >= 0 && fb.hurtHasSource ? HurtAlpha(now - fb.hurtAt) : 0.0f;
  if (hurt > 0) {
    const float angle = HurtAngle(camera.Position(), camera.Forward(), fb.hurtFrom);
    const float radius = 120.0f * scale;
    const glm::vec2 size = glm::vec2(96.0f, 48.0f) * scale;
    const glm::vec2 at = c + radius * glm::vec2(std::sin(angle), -std::cos(angle));
    UiDraw d = Box({at.x - size.x * 0.5f, at.y - size.y * 0.5f, size.x, size.y},
                   colorBlind ? glm::vec4(1.0f, 0.62f, 0.1f, hurt) : glm::vec4(1.0f, 0.15f, 0.1f, hurt),
                   "textures/hud/hurt.png");
    d.rotation = angle;
    ui.push_back(d);
  }
}

}  // namespace

glm::vec4 ColorBlindSafe(glm::vec4 c) {
  const float lightness = std::max({c.r, c.g, c.b});
  if (c.g > 0.35f && c.g > 1.5f * c.r && c.g > 1.3f * c.b) return {0.2f * lightness, 0.62f * lightness, lightness, c.a};
  if (c.r > 0.35f && c.r > 1.8f * c.g && c.r > 1.5f * c.b) return {lightness, 0.55f * lightness, 0.05f * lightness, c.a};
  return c;
}

glm::vec4 MarkerColor(feedback::HitKind kind, bool colorBlind) {
  switch (kind) {
    case feedback::HitKind::Kill: return colorBlind ? glm::vec4(1.0f, 0.55f, 0.0f, 1.0f) : glm::vec4(1.0f, 0.2f, 0.15f, 1.0f);
    case feedback::HitKind::Double: return colorBlind ? glm::vec4(0.35f, 0.75f, 1.0f, 1.0f) : glm::vec4(1.0f, 0.85f, 0.1f, 1.0f);
    default: return glm::vec4(1.0f);
  }
}

void WalkState::Follow(glm::vec3 enginePosition, double time) {
  if (!known) {
    known = true;
    last = enginePosition;
    lastTime = time;
    return;
  }
  const double dt = time - lastTime;
  const glm::vec2 moved{enginePosition.x - last.x, enginePosition.z - last.z};
  last = enginePosition;
  lastTime = time;
  if (dt <= 0) return;
  const float distance = glm::length(moved);
  // A jump to another place (a lift, a respawn) is no step.
  if (distance > 2.0f) return;
  constexpr float kWalkSpeed = 5.0f;     // units a second
  constexpr float kStride = 2.4f;        // units for two steps
  const float speed = std::min(distance / static_cast<float>(dt) / kWalkSpeed, 1.0f);
  const float follow = std::min(static_cast<float>(dt) * 8.0f, 1.0f);
  walk += (speed - walk) * follow;
  phase = std::fmod(phase + distance / kStride * 2.0f * 3.14159265f, 2.0f * 3.14159265f);
}

glm::mat4 MirrorModel(const glm::mat4& engineModel) { return kMirrorZ * engineModel * kMirrorMeshX; }
glm::vec3 MirrorPoint(glm::vec3 p) { return {p.x, p.y, -p.z}; }
glm::quat MirrorRotation(const glm::quat& r) {
  const glm::mat3 s(kMirrorZ);
  return glm::normalize(glm::quat_cast(s * glm::mat3_cast(r) * s));
}

RenderFrame FrameBuilder::Build(const zk::engine::World& world, const FrameOptions& options) {
  RenderFrame frame;
  const glm::vec2 screen = options.screenSize;
  const float scale = UiScale(screen);

  const SceneObject* camObject = world.FindWithTag("MainCamera");
  const zk::Camera* camera = camObject ? camObject->GetComponent<zk::Camera>() : nullptr;
  if (world.SceneName() != scene_) {  // a new scene: the rig and the walk start over
    scene_ = world.SceneName();
    rig_.Reset();
    walk_ = {};
  }
  const feedback::CombatFeedback& fb = world.Feedback();
  const double now = world.GameTime();
  if (camObject) {
    walk_.Follow(camObject->Position(), world.RealTime());
    frame.camera.position = MirrorPoint(camObject->Position());
    frame.camera.rotation = MirrorRotation(camObject->Rotation());
    // Only the picture moves: the game's camera, its rays and its dump stay where they are.
    const glm::vec2 bob = HeadBob(walk_.walk, walk_.phase, options.headBob);
    frame.camera.position += frame.camera.rotation * glm::vec3(bob, 0.0f);
    const float kick = fb.firedAt >= 0 ? KickDegrees(now - fb.firedAt, options.cameraKick) : 0.0f;
    if (kick > 0) frame.camera.rotation = frame.camera.rotation * glm::angleAxis(glm::radians(kick), glm::vec3(1, 0, 0));
  }
  if (camera) {
    frame.camera.verticalFovDegrees = options.fieldOfView > 0 ? options.fieldOfView : camera->fieldOfView;
    frame.camera.nearPlane = camera->nearPlane;
    frame.camera.farPlane = camera->farPlane;
    frame.clearColor = ToVec(camera->background);
    frame.clearColor.a = 1.0f;
    frame.skyTop = ToVec(camera->skyTop);
    frame.skyClouds = camera->sky.path;
  }
  for (const SceneObject* o : world.Objects()) {
    if (!Visible(*o)) continue;
    const auto* light = o->GetComponent<zk::Light>();
    if (!light || !light->Enabled()) continue;
    frame.light.direction = MirrorPoint(o->Forward());
    frame.light.color = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
    frame.ambient = {light->ambient.r, light->ambient.g, light->ambient.b};
    frame.light.shadows = light->shadows;
    frame.fog = ToVec(light->fog);
    frame.fogStart = light->fogStart;
    frame.fogEnd = std::max(light->fogEnd, light->fogStart + 0.1f);
    break;
  }
  frame.brightness = options.brightness;
  frame.time = now;
  frame.shadows = options.shadows;
  AddPointLights(world, frame);

  const ViewModelAdjust viewModel = PoseViewModel(world, rig_, walk_);
  const float fov = frame.camera.verticalFovDegrees;
  for (const SceneObject* o : world.Objects()) {
    if (!Visible(*o)) continue;
    for (const auto* renderer : o->GetComponents<zk::MeshRenderer>()) {
      if (!renderer->Enabled()) continue;
      glm::mat4 adjust;
      if (!viewModel.Find(o, adjust)) continue;
      const auto& materials = renderer->Materials();
      if (!renderer->Model().empty()) {
        AddModel(*o, *renderer, adjust, viewModel.pose, models_, frame.meshes);
        continue;
      }
      MeshDraw d;
      d.mesh = ToMeshKind(renderer->Mesh());
      glm::mat4 world0 = adjust * o->WorldMatrix();
      // A hit or death effect never fills the view, however close it bursts.
      if (materials[0].unlit && materials[0].mainTexture.path.rfind("textures/fx/", 0) == 0 && camObject) {
        const float size = std::max(glm::length(glm::vec3(world0[0])), glm::length(glm::vec3(world0[1])));
        const float distance = glm::length(glm::vec3(world0[3]) - camObject->Position());
        const float cap = CapScale(size, distance, fov, kEffectShare);
        if (cap < 1.0f) world0 = world0 * glm::scale(glm::mat4(1.0f), glm::vec3(cap));
      }
      d.model = MirrorModel(world0);
      d.baseColor = ToVec(materials[0].color);
      d.texture = VideoTextureOf(*o, materials[0].mainTexture.path, options);
      d.unlit = materials[0].unlit;
      d.tile = renderer->Tile();
      // The second material fills a picture's clear parts when the scene gives it a colour.
      if (!d.texture.empty() && materials[1].color != zk::Color{}) {
        d.hasSecondColor = true;
        d.secondColor = ToVec(materials[1].color);
      }
      d.viewModel = renderer->ViewModel();
      if (options.colorBlind) {
        d.baseColor = ColorBlindSafe(d.baseColor);
        d.secondColor = ColorBlindSafe(d.secondColor);
        // A kit that bites says so with a badge of teeth, not only with its colour.
        if (IsBitingKit(d.texture)) {
          const float up = 0.6f * glm::length(glm::vec3(d.model[1]));
          const glm::vec3 at = glm::vec3(o->WorldMatrix()[3]) + glm::vec3(0, up, 0);
          MeshDraw badge = Billboard(at, 0.42f, "textures/hud/bites.png", glm::vec4(1.0f), false);
          badge.model = glm::scale(badge.model, glm::vec3(1.0f, 0.5f, 1.0f));
          frame.meshes.push_back(badge);
        }
        if (!renderer->Sign().empty()) AddSign(renderer->Sign() == "good", o->WorldMatrix(), frame.meshes);
      }
      frame.meshes.push_back(std::move(d));
    }
  }
  if (camObject) AddShotEffects(fb, now, viewModel.muzzle, camObject->Position(), fov, frame);

  // The crosshair sits under the interface: panels that free the cursor hide it anyway. A
  // scene that draws its own (a widget named "Crosshair") gets no second one.
  if (camObject && world.CursorLocked() && !world.FindByName("Crosshair")) AddCrosshair(screen, scale, frame.ui);
  if (camObject && world.CursorLocked()) AddCombatMarks(fb, now, *camObject, screen, scale, options.colorBlind, frame.ui);
  const glm::vec2 above{screen.x, std::max(1.0f, screen.y - std::max(0.0f, options.bottomBand))};
  const std::vector<WidgetBox> boxes = LayoutWidgets(world, above);
  const SceneObject* hovered = world.CursorLocked() ? nullptr : ControlAt(boxes, options.pointer);
  for (const WidgetBox& box : boxes) {
    Highlight h = Highlight::None;
    if (box.object == options.focused) h = Highlight::Focus;
    else if (box.object == hovered && box.object->GetComponent<zk::Button>() &&
             !box.object->GetComponent<zk::Button>()->onClick.empty())
      h = Highlight::Hover;
    AddWidget(box, box.scale, options, frame.ui, h);
  }
  if (options.colorBlind)
    for (UiDraw& d : frame.ui) {
      if (d.texture.rfind("textures/hud/hit", 0) == 0 || d.texture == "textures/hud/hurt.png") continue;  // their own palette
      d.color = ColorBlindSafe(d.color);
      d.textColor = ColorBlindSafe(d.textColor);
    }
  frame.ui.insert(frame.ui.end(), options.serviceUi.begin(), options.serviceUi.end());
  const Toast* toast = toasts_.Current(world.RealTime());
  if (toast) {
    // A notice covers nothing that is being read: with every place taken it waits for one.
    bool clear = true;
    const Rect place = NoticeRect(boxes, above, KeepClear(frame.ui, boxes, options), &clear);
    const float alpha = ToastQueue::Opacity(world.RealTime() - toast->shownAt);
    if (!clear) toasts_.Hold();
    else if (alpha > 0.0f) AddToast(*toast, place, UiScale(above), alpha, frame.ui);
  }
  if (!options.overlay.empty()) {
    UiDraw back = Box(OverlayPlace(boxes, options), {0, 0, 0, 0.6f});
    back.text = options.overlay;
    back.fontSize = kOverlayFontSize;
    back.align = TextAlign::Center;
    back.wrap = false;
    back.verticalAlign = TextVerticalAlign::Middle;
    back.textColor = {0.6f, 1.0f, 0.6f, 1.0f};
    frame.ui.push_back(back);
  }
  return frame;
}

}  // namespace zk::gles
