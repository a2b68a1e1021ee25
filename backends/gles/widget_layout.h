// The interface's widgets laid out on screen from the World: rectangles in drawing order, and
// which control a click lands on.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "backends/gles/render_frame.h"
#include "backends/gles/ui_layout.h"

namespace zk {
class SceneObject;
class Text;
namespace engine {
class World;
}
}  // namespace zk

namespace zk::gles {

// One active widget (an object with a UIRect) and where it sits, in pixels.
struct WidgetBox {
  const zk::SceneObject* object = nullptr;
  Rect rect;
  float scale = 1.0f;  // the interface's scale its own contents are drawn at
};

// Every active widget, depth-first in hierarchy order (siblings by `order`, then creation).
// A widget whose parent has no UIRect is anchored to the screen of `screenSize` pixels.
std::vector<WidgetBox> LayoutWidgets(const zk::engine::World& world, glm::vec2 screenSize);

// The topmost active, enabled control (button, switch or text field) under `point`, or none.
zk::SceneObject* ControlAt(const std::vector<WidgetBox>& boxes, glm::vec2 point);

// How opaque a widget is drawn: the flash and prompt animators fade their widget ("Flash" from
// full to clear over the state, "Hide" to clear over the state and then gone; "Clear" shows
// nothing); every other widget is whole.
float AnimatedAlpha(const zk::SceneObject& object);

// A plain band that only backs its own text (a picture-less image under a text on the same
// object, no control) is not drawn while the text is empty: a subtitle box between lines.
bool IsEmptyTextBand(const zk::SceneObject& object);

// The smallest a text of the interface is drawn, pixels, however small the screen.
inline constexpr float kSmallestTextPixels = 12.0f;

// The draw of a text widget laid in `rect`, its size by the interface's `scale` (never under
// the smallest), faded by `alpha`.
UiDraw TextWidgetDraw(const zk::Text& text, const Rect& rect, float scale, float alpha);

}  // namespace zk::gles
