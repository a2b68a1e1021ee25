// Where the interface falls on a screen of a given size, without drawing it: every laid-out
// widget's rectangle and the rectangle each shown text's lines take, by the same layout, font
// and text code the window and the page draw with. The headless runner's dump carries them.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "backends/gles/font_atlas.h"
#include "backends/gles/ui_layout.h"
#include "engine/core/scene_dump.h"

namespace zk {
class SceneObject;
namespace engine {
class World;
}
}  // namespace zk

namespace zk::gles {

struct PlacedWidget {
  const zk::SceneObject* object = nullptr;
  Rect rect;                // the widget's own rectangle, pixels
  bool textShown = false;   // a text is drawn on it (enabled, not empty, not faded out)
  Rect textRect;            // where the text's lines are, when shown
  float fontSize = 0.0f;    // the shown text's size, pixels
  float opacity = 0.0f;     // how opaque its picture or band is drawn, 0 for none
  bool picture = false;     // what is drawn is a picture or a video, not a plain band
};

// Every active widget in drawing order (later ones over earlier ones).
std::vector<PlacedWidget> PlaceWidgets(const zk::engine::World& world, glm::vec2 screenSize, const FontAtlas& fonts);

// The rectangles as the dump writes them.
zk::engine::WidgetPlaces DumpPlaces(const std::vector<PlacedWidget>& placed);

// The interface font, loaded once for every layout made without a window.
const FontAtlas& HeadlessFonts();

}  // namespace zk::gles
