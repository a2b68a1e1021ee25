// The World as one frame of plain data: what the renderer draws, decided without GL.
#include "backends/gles/frame_builder.h"

#include "backends/gles/desktop_video.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "backends/gles/text_layout.h"
#include "backends/gles/view_model_pose.h"
#include "backends/gles/widget_layout.h"
#include "engine/core/runtime_textures.h"
#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk::desktop {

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
// object under a moved part, and the parts not drawn.
struct ViewModelAdjust {
  std::unordered_map<const SceneObject*, glm::mat4> moved;
  std::unordered_set<const SceneObject*> hidden;

  // The adjustment of `o`: the one of its nearest moved or hidden ancestor (itself included).
  bool Find(const SceneObject* o, glm::mat4& adjust) const {
    for (; o; o = o->Parent()) {
      if (hidden.count(o)) return false;
      if (auto it = moved.find(o); it != moved.end()) {
        adjust = it->second;
        return true;
      }
    }
    adjust = glm::mat4(1.0f);
    return true;
  }
};

ViewModelAdjust PoseViewModel(const zk::engine::World& world) {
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

  const ViewModelPose pose = PoseForState(animator->CurrentState(), animator->StateTime(), animator->StateLength());
  if (pose.hidden) {
    out.hidden.insert(ui);
    return out;
  }
  SceneObject* part = nullptr;
  if (pose.part == ViewModelPart::Fist && fists) {
    part = FindDescendant(*fists, "RightFist");
    if (!part) part = fists;
  } else if (pose.part == ViewModelPart::Gun) {
    part = gun;
  }
  if (!part) return out;
  // Moved in its parent's axes, turned about its own: W' = P · T(offset) · L · R(euler).
  const glm::mat4 world0 = part->WorldMatrix();
  const glm::mat4 parent = part->Parent() ? part->Parent()->WorldMatrix() : glm::mat4(1.0f);
  const glm::mat4 local = glm::inverse(parent) * world0;
  const glm::mat4 turned = glm::mat4_cast(zk::EulerDegrees(pose.eulerDegrees));
  const glm::mat4 world1 = parent * glm::translate(glm::mat4(1.0f), pose.offset) * local * turned;
  out.moved[part] = world1 * glm::inverse(world0);
  return out;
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
  const float alpha = AnimatedAlpha(o);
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

void AddToast(const Toast& toast, const Rect& panel, float scale, float alpha, std::vector<UiDraw>& ui) {
  ui.push_back(Box(panel, {0.08f, 0.08f, 0.1f, 0.9f * alpha}));
  const float pad = 10.0f * scale;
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
  d.fontSize = 20.0f * scale;
  d.verticalAlign = TextVerticalAlign::Middle;
  ui.push_back(d);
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
  if (!options.overlay.empty()) out.push_back(OverlayRect(options.screenSize));
  return out;
}

}  // namespace

Rect NoticeRect(const std::vector<WidgetBox>& widgets, glm::vec2 screen, const std::vector<Rect>& keepClear) {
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
  return best;
}

Rect OverlayRect(glm::vec2 screen) {
  const glm::vec2 size{300, 30}, margin{8, 8};
  return {screen.x - margin.x - size.x, margin.y, size.x, size.y};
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

}  // namespace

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
  if (camObject) {
    frame.camera.position = MirrorPoint(camObject->Position());
    frame.camera.rotation = MirrorRotation(camObject->Rotation());
  }
  if (camera) {
    frame.camera.verticalFovDegrees = options.fieldOfView > 0 ? options.fieldOfView : camera->fieldOfView;
    frame.camera.nearPlane = camera->nearPlane;
    frame.camera.farPlane = camera->farPlane;
    frame.clearColor = ToVec(camera->background);
    frame.clearColor.a = 1.0f;
  }
  for (const SceneObject* o : world.Objects()) {
    if (!Visible(*o)) continue;
    const auto* light = o->GetComponent<zk::Light>();
    if (!light || !light->Enabled()) continue;
    frame.light.direction = MirrorPoint(o->Forward());
    frame.light.color = glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
    frame.ambient = {light->ambient.r, light->ambient.g, light->ambient.b};
    break;
  }

  const ViewModelAdjust viewModel = PoseViewModel(world);
  for (const SceneObject* o : world.Objects()) {
    if (!Visible(*o)) continue;
    for (const auto* renderer : o->GetComponents<zk::MeshRenderer>()) {
      if (!renderer->Enabled()) continue;
      glm::mat4 adjust;
      if (!viewModel.Find(o, adjust)) continue;
      const auto& materials = renderer->Materials();
      MeshDraw d;
      d.mesh = ToMeshKind(renderer->Mesh());
      d.model = MirrorModel(adjust * o->WorldMatrix());
      d.baseColor = ToVec(materials[0].color);
      d.texture = VideoTextureOf(*o, materials[0].mainTexture.path, options);
      d.unlit = materials[0].unlit;
      // The second material fills a picture's clear parts when the scene gives it a colour.
      if (!d.texture.empty() && materials[1].color != zk::Color{}) {
        d.hasSecondColor = true;
        d.secondColor = ToVec(materials[1].color);
      }
      d.viewModel = renderer->ViewModel();
      frame.meshes.push_back(std::move(d));
    }
  }

  // The crosshair sits under the interface: panels that free the cursor hide it anyway. A
  // scene that draws its own (a widget named "Crosshair") gets no second one.
  if (camObject && world.CursorLocked() && !world.FindByName("Crosshair")) AddCrosshair(screen, scale, frame.ui);
  const std::vector<WidgetBox> boxes = LayoutWidgets(world, screen);
  const SceneObject* hovered = world.CursorLocked() ? nullptr : ControlAt(boxes, options.pointer);
  for (const WidgetBox& box : boxes) {
    Highlight h = Highlight::None;
    if (box.object == options.focused) h = Highlight::Focus;
    else if (box.object == hovered && box.object->GetComponent<zk::Button>() &&
             !box.object->GetComponent<zk::Button>()->onClick.empty())
      h = Highlight::Hover;
    AddWidget(box, scale, options, frame.ui, h);
  }
  frame.ui.insert(frame.ui.end(), options.serviceUi.begin(), options.serviceUi.end());
  const Toast* toast = toasts_.Current(world.RealTime());
  if (toast) {
    const float alpha = ToastQueue::Opacity(world.RealTime() - toast->shownAt);
    if (alpha > 0.0f) AddToast(*toast, NoticeRect(boxes, screen, KeepClear(frame.ui, boxes, options)), scale, alpha, frame.ui);
  }
  if (!options.overlay.empty()) {
    UiDraw back = Box(OverlayRect(screen), {0, 0, 0, 0.6f});
    back.text = options.overlay;
    back.fontSize = 18.0f;
    back.wrap = false;
    back.verticalAlign = TextVerticalAlign::Middle;
    back.textColor = {0.6f, 1.0f, 0.6f, 1.0f};
    frame.ui.push_back(back);
  }
  return frame;
}

}  // namespace zk::desktop
