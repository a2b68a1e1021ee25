// Drawing the interface's own panels (the service's windows, a run's timeline) as UI draws: boxes,
// texts and buttons in pixels already scaled.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "backends/gles/render_frame.h"

namespace zk::gles {

struct UiPainter {
  std::vector<UiDraw>& ui;
  float scale;
  float smallestFont = 0;  // pixels: no text is drawn smaller
  void Box(const Rect& r, glm::vec4 color) {
    UiDraw d;
    d.rect = r;
    d.color = color;
    ui.push_back(d);
  }
  void Text(const Rect& r, const std::string& text, float size, glm::vec4 color, bool bold = false,
            TextAlign align = TextAlign::Left, TextVerticalAlign v = TextVerticalAlign::Middle, bool wrap = false) {
    UiDraw d;
    d.rect = r;
    d.color = glm::vec4(0.0f);
    d.text = text;
    d.fontSize = std::max(smallestFont, size * scale);
    d.bold = bold;
    d.align = align;
    d.verticalAlign = v;
    d.wrap = wrap;
    d.textColor = color;
    ui.push_back(d);
  }
  void Framed(const Rect& r, glm::vec4 fill, glm::vec4 edge, float width) {
    const float w = std::max(1.0f, width * scale);
    Box({r.x - w, r.y - w, r.width + 2 * w, r.height + 2 * w}, edge);
    Box(r, fill);
  }
  // A button: its box and its label; returns the rectangle.
  Rect Button(const Rect& r, const std::string& label, glm::vec4 color) {
    Box(r, color);
    Text(r, label, 22, {0.05f, 0.05f, 0.07f, 1.0f}, true, TextAlign::Center);
    return r;
  }
};

}  // namespace zk::gles
