// Widget layout: anchored rectangles resolved down the widget hierarchy, and click hit-testing.
#include "backends/gles/widget_layout.h"

#include <algorithm>

#include "engine/core/world.h"
#include "platform/widgets.h"

namespace zk::desktop {

namespace {

using zk::SceneObject;

RectAnchor AnchorOf(const zk::UIRect& r) {
  RectAnchor a;
  a.anchorMin = r.anchorMin;
  a.anchorMax = r.anchorMax;
  a.pivot = r.pivot;
  a.position = r.offset;
  a.size = r.size;
  return a;
}

// Siblings by their drawing order, then by creation.
void SortSiblings(std::vector<const SceneObject*>& list) {
  std::stable_sort(list.begin(), list.end(), [](const SceneObject* a, const SceneObject* b) {
    const int oa = a->GetComponent<zk::UIRect>()->order, ob = b->GetComponent<zk::UIRect>()->order;
    if (oa != ob) return oa < ob;
    return a->Serial() < b->Serial();
  });
}

void Place(const SceneObject& object, const Rect& parent, float scale, std::vector<WidgetBox>& out) {
  const Rect rect = ResolveRect(AnchorOf(*object.GetComponent<zk::UIRect>()), parent, scale);
  out.push_back({&object, rect});
  std::vector<const SceneObject*> children;
  for (const SceneObject* c : object.Children())
    if (c->ActiveSelf() && !c->IsDestroyed() && c->GetComponent<zk::UIRect>()) children.push_back(c);
  SortSiblings(children);
  for (const SceneObject* c : children) Place(*c, rect, scale, out);
}

}  // namespace

std::vector<WidgetBox> LayoutWidgets(const zk::engine::World& world, glm::vec2 screenSize) {
  std::vector<const SceneObject*> roots;
  for (const SceneObject* o : world.Objects()) {
    if (!o->ActiveInHierarchy() || o->IsDestroyed() || !o->GetComponent<zk::UIRect>()) continue;
    if (o->Parent() && o->Parent()->GetComponent<zk::UIRect>()) continue;
    roots.push_back(o);
  }
  SortSiblings(roots);
  std::vector<WidgetBox> out;
  const float scale = UiScale(screenSize);
  const Rect screen = ScreenRect(screenSize);
  for (const SceneObject* r : roots) Place(*r, screen, scale, out);
  return out;
}

zk::SceneObject* ControlAt(const std::vector<WidgetBox>& boxes, glm::vec2 point) {
  // Later boxes are drawn over earlier ones.
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
    if (!it->rect.Contains(point)) continue;
    const SceneObject& o = *it->object;
    if (o.IsDestroyed() || !o.ActiveInHierarchy()) continue;
    if (auto* b = o.GetComponent<zk::Button>(); b && b->Enabled() && b->interactable)
      return const_cast<SceneObject*>(&o);
    if (auto* t = o.GetComponent<zk::Toggle>(); t && t->Enabled()) return const_cast<SceneObject*>(&o);
    if (auto* f = o.GetComponent<zk::InputField>(); f && f->Enabled()) return const_cast<SceneObject*>(&o);
  }
  return nullptr;
}

}  // namespace zk::desktop
