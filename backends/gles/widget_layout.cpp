// Widget layout: anchored rectangles resolved down the widget hierarchy, and click hit-testing.
#include "backends/gles/widget_layout.h"

#include <algorithm>

#include "engine/core/world.h"
#include "platform/platform.h"
#include "platform/widgets.h"

namespace zk::gles {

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

void Place(const SceneObject& object, const Rect& parent, float scale, bool narrow, std::vector<WidgetBox>& out) {
  const zk::UIRect& ui = *object.GetComponent<zk::UIRect>();
  RectAnchor anchor = AnchorOf(ui);
  if (narrow && (ui.narrowSize.x != 0 || ui.narrowSize.y != 0)) {
    anchor.position = ui.narrowOffset;
    anchor.size = ui.narrowSize;
  }
  const Rect rect = ResolveRect(anchor, parent, scale);
  // A panel laid out for a wide screen shrinks its contents to its width on a narrower one,
  // unless its one-column layout shows them larger there.
  if (ui.fitWidth > 0 && ui.fitWidth * scale > rect.width) {
    const float squeezed = rect.width / ui.fitWidth;
    const float column = ui.narrowFit.x > 0 && ui.narrowFit.y > 0
                             ? std::min(rect.width / ui.narrowFit.x, rect.height / ui.narrowFit.y)
                             : 0.0f;
    narrow = column > squeezed;
    scale = narrow ? column : squeezed;
  } else if (ui.fitWidth > 0) {
    narrow = false;
  } else if (narrow && ui.narrowFit.x > 0 && ui.narrowFit.y > 0) {
    // In its narrow place, a panel made for a size draws its contents to fill that place.
    scale = std::min(rect.width / ui.narrowFit.x, rect.height / ui.narrowFit.y);
  }
  out.push_back({&object, rect, scale});
  std::vector<const SceneObject*> children;
  for (const SceneObject* c : object.Children())
    if (c->ActiveSelf() && !c->IsDestroyed() && c->GetComponent<zk::UIRect>()) children.push_back(c);
  SortSiblings(children);
  for (const SceneObject* c : children) Place(*c, rect, scale, narrow, out);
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
  // A screen taller than wide puts the interface in its narrow places.
  const bool narrow = screenSize.y > screenSize.x;
  for (const SceneObject* r : roots) Place(*r, screen, scale, narrow, out);
  return out;
}

float AnimatedAlpha(const SceneObject& o) {
  const auto* a = o.GetComponent<zk::Animator>();
  if (!a || !a->Enabled()) return 1.0f;
  const std::string& s = a->CurrentState();
  if (s == "Clear") return 0.0f;
  if (s == "Flash" || s == "Hide") {
    const double length = a->StateLength() > 0 ? a->StateLength() : 0.4;
    return std::clamp(static_cast<float>(1.0 - a->StateTime() / length), 0.0f, 1.0f);
  }
  return 1.0f;
}

bool IsEmptyTextBand(const SceneObject& o) {
  const auto* image = o.GetComponent<zk::Image>();
  const auto* text = o.GetComponent<zk::Text>();
  if (!image || !text || !image->sprite.path.empty() || !text->Enabled() || !text->text.empty()) return false;
  return !o.GetComponent<zk::Button>() && !o.GetComponent<zk::Toggle>() && !o.GetComponent<zk::InputField>() &&
         !o.GetComponent<zk::Slider>();
}

namespace {
void AlignText(zk::TextAlign a, UiDraw& d) {
  using A = zk::TextAlign;
  switch (a) {
    case A::TopLeft: case A::Left: case A::BottomLeft: d.align = TextAlign::Left; break;
    case A::Top: case A::Center: case A::Bottom: d.align = TextAlign::Center; break;
    default: d.align = TextAlign::Right; break;
  }
  switch (a) {
    case A::TopLeft: case A::Top: case A::TopRight: d.verticalAlign = TextVerticalAlign::Top; break;
    case A::BottomLeft: case A::Bottom: case A::BottomRight: d.verticalAlign = TextVerticalAlign::Bottom; break;
    default: d.verticalAlign = TextVerticalAlign::Middle; break;
  }
}
}  // namespace

UiDraw TextWidgetDraw(const zk::Text& t, const Rect& rect, float scale, float alpha) {
  UiDraw d;
  d.rect = rect;
  d.color = glm::vec4(0.0f);
  d.text = t.text;
  d.textColor = {t.color.r, t.color.g, t.color.b, t.color.a * alpha};
  // However small the screen, a text stays readable: never under 12 pixels (unless made smaller).
  d.fontSize = std::max(t.fontSize * scale, std::min(t.fontSize, kSmallestTextPixels));
  d.bold = t.bold;
  // A light text of the interface gets a dark rim: it reads over any part of the scene.
  d.outline = 0.2126f * t.color.r + 0.7152f * t.color.g + 0.0722f * t.color.b > 0.5f;
  AlignText(t.Align(), d);
  return d;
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

}  // namespace zk::gles
