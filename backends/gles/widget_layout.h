// The interface's widgets laid out on screen from the World: rectangles in drawing order, and
// which control a click lands on.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "backends/gles/ui_layout.h"

namespace zk {
class SceneObject;
namespace engine {
class World;
}
}  // namespace zk

namespace zk::desktop {

// One active widget (an object with a UIRect) and where it sits, in pixels.
struct WidgetBox {
  const zk::SceneObject* object = nullptr;
  Rect rect;
};

// Every active widget, depth-first in hierarchy order (siblings by `order`, then creation).
// A widget whose parent has no UIRect is anchored to the screen of `screenSize` pixels.
std::vector<WidgetBox> LayoutWidgets(const zk::engine::World& world, glm::vec2 screenSize);

// The topmost active, enabled control (button, switch or text field) under `point`, or none.
zk::SceneObject* ControlAt(const std::vector<WidgetBox>& boxes, glm::vec2 point);

}  // namespace zk::desktop
