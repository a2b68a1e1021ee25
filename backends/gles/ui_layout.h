// UI anchoring: rectangles placed by anchors, pivot, offsets and size, scaled with the window.
//
// Coordinates are pixels with the origin at the top-left and y growing down; anchors
// and pivots are fractions of the parent (0,0 top-left, 1,1 bottom-right). Offsets and
// sizes are in reference pixels (a 1280x720 screen) and are multiplied by the scale.
#pragma once

#include <glm/glm.hpp>

namespace zk::gles {

struct Rect {
  float x = 0.0f;       // pixels from the left
  float y = 0.0f;       // pixels from the top
  float width = 0.0f;   // pixels
  float height = 0.0f;  // pixels

  glm::vec2 Min() const { return {x, y}; }
  glm::vec2 Max() const { return {x + width, y + height}; }
  glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(glm::vec2 point) const;
  bool operator==(const Rect&) const = default;
};

// How a widget sits in its parent. With anchorMin == anchorMax the widget has the fixed
// size `size` and its pivot sits `position` away from the anchor point; with the anchors
// apart on an axis the widget stretches between them and `size` is added to the span.
struct RectAnchor {
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};   // reference pixels, pivot from the anchor reference point
  glm::vec2 size{100.0f};     // reference pixels
};

inline constexpr glm::vec2 kReferenceResolution{1280.0f, 720.0f};

// The UI scale for a screen: the geometric blend of width and height ratios, with
// `matchHeight` 0 following the width only and 1 the height only. A screen taller than wide
// follows its width at least three quarters (matchHeight at most 0.25); one wider than the
// reference's shape follows its height only.
float UiScale(glm::vec2 screenSize, glm::vec2 referenceSize = kReferenceResolution,
              float matchHeight = 0.5f);

// The whole screen as a parent rectangle.
Rect ScreenRect(glm::vec2 screenSize);

// Places `anchor` inside `parent` (pixels) with `scale` applied to its offsets and size.
Rect ResolveRect(const RectAnchor& anchor, const Rect& parent, float scale);

// Convenience anchors for the usual cases.
RectAnchor AnchorStretch(float marginLeft = 0, float marginTop = 0, float marginRight = 0,
                         float marginBottom = 0);
RectAnchor AnchorAt(glm::vec2 anchorAndPivot, glm::vec2 position, glm::vec2 size);

}  // namespace zk::gles
