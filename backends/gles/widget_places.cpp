// Widget and text rectangles from the World, as the frame builder and renderer would draw them.
#include "backends/gles/widget_places.h"

#include <algorithm>

#include "backends/gles/text_layout.h"
#include "backends/gles/widget_layout.h"
#include "engine/core/world.h"
#include "platform/platform.h"
#include "platform/widgets.h"

namespace zk::gles {

// Runs the widget layout, then works out what would show on each box: how opaque its image is and
// where its text's lines fall. The list keeps the layout's order, with an entry even for a fully
// faded widget. DumpPlaces turns that list into rectangles looked up by object.
std::vector<PlacedWidget> PlaceWidgets(const zk::engine::World& world, glm::vec2 screenSize, const FontAtlas& fonts) {
  std::vector<PlacedWidget> out;
  for (const WidgetBox& box : LayoutWidgets(world, screenSize)) {
    PlacedWidget p;
    p.object = box.object;
    p.rect = box.rect;
    const zk::SceneObject& o = *box.object;
    const float alpha = AnimatedAlpha(o);
    if (alpha > 0.0f) {
      if (const auto* img = o.GetComponent<zk::Image>(); img && img->Enabled() && !IsEmptyTextBand(o)) {
        p.opacity = img->color.a * alpha;
        p.picture = !img->sprite.path.empty();
      }
      if (const auto* raw = o.GetComponent<zk::RawImage>(); raw && raw->Enabled()) {
        // With an Image and a RawImage on one object the stronger opacity stands, not a blend: 0.4
        // and 0.9 give 0.9.
        p.opacity = std::max(p.opacity, raw->color.a * alpha);
        p.picture = true;
      }
      if (const auto* t = o.GetComponent<zk::Text>(); t && t->Enabled() && !t->text.empty()) {
        const UiDraw draw = TextWidgetDraw(*t, box.rect, box.scale, alpha);
        // Without a loaded font the text cannot be measured, so it counts as not shown.
        if (draw.textColor.a > 0.0f && fonts.IsLoaded()) {
          p.textShown = true;
          p.textRect = LayoutUiText(fonts, draw).layout.bounds;
          p.fontSize = draw.fontSize;
        }
      }
    }
    out.push_back(p);
  }
  return out;
}

zk::engine::WidgetPlaces DumpPlaces(const std::vector<PlacedWidget>& placed) {
  zk::engine::WidgetPlaces places;
  for (const PlacedWidget& p : placed) {
    places.rects[p.object] = {p.rect.x, p.rect.y, p.rect.width, p.rect.height};
    // A text that is not shown gets no entry, rather than an empty rectangle.
    if (p.textShown) places.textRects[p.object] = {p.textRect.x, p.textRect.y, p.textRect.width, p.textRect.height};
  }
  return places;
}

const FontAtlas& HeadlessFonts() {
  // Runs on the first call only; later calls share the same atlas.
  static const FontAtlas fonts = [] {
    FontAtlas atlas;
    atlas.LoadDefault();
    return atlas;
  }();
  return fonts;
}

}  // namespace zk::gles
