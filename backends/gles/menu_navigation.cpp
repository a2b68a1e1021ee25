// Focus moves in reading order over the reachable controls; it never lands under a panel.
#include "backends/gles/menu_navigation.h"

#include <algorithm>
#include <cmath>

#include "platform/object.h"
#include "platform/widgets.h"

namespace zk::gles {

namespace {
constexpr int kPadA = 0, kPadUp = 11, kPadRight = 12, kPadDown = 13, kPadLeft = 14;  // GLFW gamepad buttons
constexpr int kLeftStickX = 0, kLeftStickY = 1;
constexpr float kStickPush = 0.6f;

// A control the player can see: a picture or a label shows it. Invisible ones (the menu's
// hidden corners) are for those who know where to click, not for the arrows.
bool Shows(const zk::SceneObject& o) {
  if (const auto* i = o.GetComponent<zk::Image>(); i && i->Enabled() && i->color.a > 0) return true;
  if (const auto* t = o.GetComponent<zk::Text>(); t && t->Enabled() && !t->text.empty()) return true;
  return o.GetComponent<zk::Toggle>() != nullptr;
}

bool Pressable(const zk::SceneObject& o) {
  if (!Shows(o)) return false;
  if (const auto* b = o.GetComponent<zk::Button>()) return b->Enabled() && b->interactable && !b->onClick.empty();
  if (const auto* t = o.GetComponent<zk::Toggle>()) return t->Enabled();
  return false;
}
}  // namespace

std::vector<zk::SceneObject*> ReachableControls(const std::vector<WidgetBox>& boxes) {
  std::vector<std::pair<Rect, zk::SceneObject*>> found;
  for (const WidgetBox& box : boxes) {
    if (!Pressable(*box.object)) continue;
    const glm::vec2 centre{box.rect.x + box.rect.width * 0.5f, box.rect.y + box.rect.height * 0.5f};
    if (ControlAt(boxes, centre) == box.object) found.emplace_back(box.rect, const_cast<zk::SceneObject*>(box.object));
  }
  // Rows first: controls whose centres lie within half a control's height share a row.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    const float ay = a.first.y + a.first.height * 0.5f, by = b.first.y + b.first.height * 0.5f;
    if (std::fabs(ay - by) > std::min(a.first.height, b.first.height) * 0.5f) return ay < by;
    return a.first.x < b.first.x;
  });
  std::vector<zk::SceneObject*> out;
  for (const auto& [rect, o] : found) out.push_back(o);
  return out;
}

NavMove MenuNavigation::Read(const InputState& s) {
  const auto& pad = s.gamepad;
  if (s.WasKeyPressed("enter") || s.WasKeyPressed("keypadenter") || pad.buttonsPressed[kPadA]) return NavMove::Press;
  if (s.WasKeyPressed("tab")) return s.IsKeyDown("leftshift") || s.IsKeyDown("rightshift") ? NavMove::Previous : NavMove::Next;
  if (s.WasKeyPressed("up") || pad.buttonsPressed[kPadUp]) return NavMove::Up;
  if (s.WasKeyPressed("down") || pad.buttonsPressed[kPadDown]) return NavMove::Down;
  if (s.WasKeyPressed("left") || pad.buttonsPressed[kPadLeft]) return NavMove::Left;
  if (s.WasKeyPressed("right") || pad.buttonsPressed[kPadRight]) return NavMove::Right;
  const auto push = [](float v) { return v < -kStickPush ? -1 : v > kStickPush ? 1 : 0; };
  const int x = push(pad.axes[kLeftStickX]), y = push(pad.axes[kLeftStickY]);
  const int beforeX = std::exchange(stickX_, x), beforeY = std::exchange(stickY_, y);
  if (y != 0 && y != beforeY) return y < 0 ? NavMove::Up : NavMove::Down;
  if (x != 0 && x != beforeX) return x < 0 ? NavMove::Left : NavMove::Right;
  return NavMove::None;
}

namespace {
glm::vec2 Centre(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
}  // namespace

zk::SceneObject* MenuNavigation::Apply(const std::vector<WidgetBox>& boxes, NavMove move) {
  const std::vector<zk::SceneObject*> controls = ReachableControls(boxes);
  auto at = std::find(controls.begin(), controls.end(), focused_.Get());
  if (at == controls.end() && focused_) {
    // Gone, hidden or under a panel now: a keyboard player goes on at the first control of
    // what is on top (the panel that just opened).
    focused_ = controls.empty() ? nullptr : controls.front();
    return nullptr;
  }
  if (controls.empty() || move == NavMove::None) return nullptr;
  if (move == NavMove::Press) return focused_.Get();
  if (!focused_) {
    focused_ = controls.front();
    return nullptr;
  }
  const std::size_t i = static_cast<std::size_t>(at - controls.begin());
  const std::size_t n = controls.size();
  if (move == NavMove::Next || move == NavMove::Previous) {
    focused_ = controls[move == NavMove::Next ? (i + 1) % n : (i + n - 1) % n];
    return nullptr;
  }
  // The nearest control whose centre lies that way, sideways distance counting double; none
  // that way leaves the focus where it is.
  auto rectOf = [&](const zk::SceneObject* o) {
    for (const WidgetBox& b : boxes)
      if (b.object == o) return b.rect;
    return Rect{};
  };
  const glm::vec2 from = Centre(rectOf(focused_.Get()));
  const glm::vec2 way = move == NavMove::Up     ? glm::vec2(0, -1)
                        : move == NavMove::Down ? glm::vec2(0, 1)
                        : move == NavMove::Left ? glm::vec2(-1, 0)
                                                : glm::vec2(1, 0);
  zk::SceneObject* best = nullptr;
  float bestScore = 0;
  for (zk::SceneObject* c : controls) {
    if (c == focused_.Get()) continue;
    const glm::vec2 d = Centre(rectOf(c)) - from;
    const float ahead = glm::dot(d, way);
    if (ahead <= 1.0f) continue;
    const float aside = std::fabs(glm::dot(d, glm::vec2(-way.y, way.x)));
    const float score = ahead + 2.0f * aside;
    if (!best || score < bestScore) {
      best = c;
      bestScore = score;
    }
  }
  if (best) focused_ = best;
  return nullptr;
}

}  // namespace zk::gles
