// The state of a world as JSON: every object with name, tag, activity, world position and
// each Script's fields by name. The same world state gives the same text, byte for byte.
#pragma once

#include <string>
#include <unordered_map>

namespace zk {
class SceneObject;
}

namespace zk::engine {

class World;

// A rectangle on the screen in pixels: from the top-left corner, y growing down.
struct ScreenBox {
  float x = 0, y = 0, width = 0, height = 0;
};
// Where the window would show the widgets on a screen of a given size: each laid-out widget
// object's rectangle, and for a shown text the rectangle its lines take. Filled by whoever
// lays the interface out (the engine has no fonts).
struct WidgetPlaces {
  std::unordered_map<const SceneObject*, ScreenBox> rects;
  std::unordered_map<const SceneObject*, ScreenBox> textRects;
};
// Rounded: numbers to 4 decimals, for reading and for tests. Exact: every number as the
// world holds it, so that two builds' dumps match only when their states match bit for bit.
enum class DumpNumbers { Rounded, Exact };
// With `places`, each visible widget carries its `rect` (and a shown text its `textRect`).
std::string DumpWorld(const World& world, DumpNumbers numbers = DumpNumbers::Rounded,
                      const WidgetPlaces* places = nullptr);

}  // namespace zk::engine
