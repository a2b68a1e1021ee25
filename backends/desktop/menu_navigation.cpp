// Focus moves in reading order over the reachable controls; it never lands under a panel.
#include "backends/desktop/menu_navigation.h"

#include <algorithm>
#include <cmath>

#include "platform/object.h"
#include "platform/widgets.h"

namespace zarnik::desktop {

namespace {
constexpr int kPadA = 0, kPadUp = 11, kPadRight = 12, kPadDown = 13, kPadLeft = 14;  // GLFW gamepad buttons
constexpr int kLeftStickY = 1;
constexpr float kStickPush = 0.6f;

bool Pressable(const zk::SceneObject& o) {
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
  if (s.WasKeyPressed("Enter") || s.WasKeyPressed("KeypadEnter") || pad.buttonsPressed[kPadA]) return NavMove::Press;
  if (s.WasKeyPressed("Up") || s.WasKeyPressed("Left") || pad.buttonsPressed[kPadUp] || pad.buttonsPressed[kPadLeft])
    return NavMove::Previous;
  if (s.WasKeyPressed("Down") || s.WasKeyPressed("Right") || s.WasKeyPressed("Tab") || pad.buttonsPressed[kPadDown] ||
      pad.buttonsPressed[kPadRight])
    return NavMove::Next;
  const float y = pad.axes[kLeftStickY];
  const int dir = y < -kStickPush ? -1 : y > kStickPush ? 1 : 0;
  const int before = std::exchange(stick_, dir);
  if (dir != 0 && dir != before) return dir < 0 ? NavMove::Previous : NavMove::Next;
  return NavMove::None;
}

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
  focused_ = controls[move == NavMove::Next ? (i + 1) % n : (i + n - 1) % n];
  return nullptr;
}

}  // namespace zarnik::desktop
