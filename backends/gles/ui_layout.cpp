// UI anchoring: resolution of anchored rectangles against a parent and a UI scale.
#include "backends/gles/ui_layout.h"

#include <algorithm>
#include <cmath>

namespace zk::gles {

bool Rect::Contains(glm::vec2 point) const {
  return point.x >= x && point.y >= y && point.x < x + width && point.y < y + height;
}

float UiScale(glm::vec2 screenSize, glm::vec2 referenceSize, float matchHeight) {
  if (screenSize.x <= 0 || screenSize.y <= 0 || referenceSize.x <= 0 || referenceSize.y <= 0) {
    return 1.0f;
  }
  // Blending in log space keeps a window twice as wide and half as high at scale 1.
  // A screen taller than wide (a phone held upright) follows its width at least three
  // quarters: the interface made for a wide screen keeps its pieces apart there.
  // A screen wider than the reference's shape (a phone on its side, a short window) follows its
  // height: the interface, laid out for the reference's height, fits it and has more room across.
  const bool wider = screenSize.x * referenceSize.y > screenSize.y * referenceSize.x;
  const float t = glm::clamp(screenSize.y > screenSize.x ? std::min(matchHeight, 0.25f) : wider ? 1.0f : matchHeight,
                             0.0f, 1.0f);
  const float rw = screenSize.x / referenceSize.x, rh = screenSize.y / referenceSize.y;
  // The usual blends are taken with square roots, which every target rounds alike (the headless
  // runner's dump carries these rectangles on every target); others in log space.
  if (t == 0.0f) return rw;
  if (t == 1.0f) return rh;
  if (t == 0.5f) return std::sqrt(rw * rh);
  if (t == 0.25f) return std::sqrt(std::sqrt(rw * rw * rw * rh));
  if (t == 0.75f) return std::sqrt(std::sqrt(rw * rh * rh * rh));
  const float logWidth = std::log2(rw);
  const float logHeight = std::log2(rh);
  return std::exp2(logWidth + (logHeight - logWidth) * t);
}

Rect ScreenRect(glm::vec2 screenSize) { return {0.0f, 0.0f, screenSize.x, screenSize.y}; }

Rect ResolveRect(const RectAnchor& anchor, const Rect& parent, float scale) {
  const glm::vec2 parentMin = parent.Min();
  const glm::vec2 parentSize{parent.width, parent.height};
  const glm::vec2 anchorLow = parentMin + parentSize * anchor.anchorMin;
  const glm::vec2 anchorHigh = parentMin + parentSize * anchor.anchorMax;
  const glm::vec2 size = glm::max(anchorHigh - anchorLow + anchor.size * scale, glm::vec2(0.0f));
  // The anchor reference point is where the pivot would sit with a zero offset.
  const glm::vec2 reference = anchorLow + (anchorHigh - anchorLow) * anchor.pivot;
  const glm::vec2 pivotPoint = reference + anchor.position * scale;
  const glm::vec2 topLeft = pivotPoint - size * anchor.pivot;
  return {topLeft.x, topLeft.y, size.x, size.y};
}

RectAnchor AnchorStretch(float marginLeft, float marginTop, float marginRight, float marginBottom) {
  RectAnchor anchor;
  anchor.anchorMin = {0.0f, 0.0f};
  anchor.anchorMax = {1.0f, 1.0f};
  anchor.pivot = {0.0f, 0.0f};
  anchor.position = {marginLeft, marginTop};
  anchor.size = {-(marginLeft + marginRight), -(marginTop + marginBottom)};
  return anchor;
}

RectAnchor AnchorAt(glm::vec2 anchorAndPivot, glm::vec2 position, glm::vec2 size) {
  RectAnchor anchor;
  anchor.anchorMin = anchorAndPivot;
  anchor.anchorMax = anchorAndPivot;
  anchor.pivot = anchorAndPivot;
  anchor.position = position;
  anchor.size = size;
  return anchor;
}

}  // namespace zk::gles
