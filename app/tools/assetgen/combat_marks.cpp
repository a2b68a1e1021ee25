// White and grey pictures with dark outlines, so that the game tints them and they read on any
// wall; each kind of hit marker has its own shape as well as its own colour.
#include "combat_marks.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "canvas.h"

namespace zarnik::assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// Four strokes on the diagonals, from `inner` to `outer` pixels off the centre.
void Strokes(Canvas& c, float inner, float outer, float thickness, Color color) {
  const float m = c.Width() * 0.5f;
  for (int i = 0; i < 4; ++i) {
    const float a = kPi * 0.25f + kPi * 0.5f * static_cast<float>(i);
    const float dx = std::cos(a), dy = std::sin(a);
    c.Line(m + dx * inner, m + dy * inner, m + dx * outer, m + dy * outer, thickness, color);
  }
}

void OutlinedStrokes(Canvas& c, float inner, float outer, float thickness) {
  Strokes(c, inner - 1.5f, outer + 1.5f, thickness + 3.0f, Hex(0x000000, 0.75f));
  Strokes(c, inner, outer, thickness, Hex(0xFFFFFF));
}

}  // namespace

std::vector<std::string> WriteCombatMarks(const std::string& texturesDir, const std::string& boldFontPath) {
  std::filesystem::create_directories(texturesDir + "/hud");
  std::filesystem::create_directories(texturesDir + "/fx");
  std::vector<std::string> written;
  auto save = [&](const Canvas& c, const std::string& name) {
    if (c.SavePng(texturesDir + "/" + name)) written.push_back(name);
  };
  {  // a hit: four short strokes round the crosshair's gap
    Canvas c(64, 64);
    OutlinedStrokes(c, 9, 21, 3.5f);
    save(c, "hud/hit.png");
  }
  {  // a kill: longer, thicker strokes and a ring
    Canvas c(64, 64);
    c.Ring(32, 32, 26, 5.5f, Hex(0x000000, 0.75f));
    c.Ring(32, 32, 26, 2.5f, Hex(0xFFFFFF));
    OutlinedStrokes(c, 7, 27, 5.5f);
    save(c, "hud/hit_kill.png");
  }
  {  // a close button's double damage: the strokes and a "x2" under them
    Canvas c(64, 64);
    OutlinedStrokes(c, 9, 19, 3.5f);
    FontFace bold;
    if (bold.Load(boldFontPath)) {
      TextOptions t;
      t.size = 17;
      t.outline = 2;
      t.outlineColor = Hex(0x000000, 0.8f);
      c.Text(bold, "x2", 48, 60, t);
    }
    save(c, "hud/hit_double.png");
  }
  {  // a wound's direction: a wedge pointing up, out from the centre of the ring round the crosshair
    Canvas c(96, 48);
    c.Polygon({{8, 44}, {48, 6}, {88, 44}, {72, 44}, {48, 22}, {24, 44}}, Hex(0x000000, 0.6f));
    c.Polygon({{14, 41}, {48, 10}, {82, 41}, {72, 41}, {48, 18}, {24, 41}}, Hex(0xFFFFFF));
    save(c, "hud/hurt.png");
  }
  {  // the muzzle flash: a hot star with a soft halo
    Canvas c(128, 128);
    for (int r = 60; r > 8; r -= 4)
      c.Circle(64, 64, static_cast<float>(r), Hex(0xFFB74D, 0.05f + 0.25f * (1.0f - static_cast<float>(r) / 60.0f)));
    c.Star(64, 64, 60, 16, 7, 0.2f, Hex(0xFFE082, 0.9f));
    c.Star(64, 64, 40, 12, 5, 0.9f, Hex(0xFFF8E1));
    c.Circle(64, 64, 12, Hex(0xFFFFFF));
    save(c, "fx/muzzle.png");
  }
  {  // sparks: short rays out of a bright point
    Canvas c(64, 64);
    for (int i = 0; i < 9; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / 9.0f + 0.3f * static_cast<float>(i % 3);
      const float len = 18.0f + 9.0f * static_cast<float>((i * 5) % 3);
      c.Line(32, 32, 32 + std::cos(a) * len, 32 + std::sin(a) * len, 2.5f, Hex(0xFFF3C4, 0.95f));
    }
    c.Circle(32, 32, 6, Hex(0xFFFFFF));
    save(c, "fx/spark.png");
  }
  {  // the colour-blind help's badge over a kit that bites: teeth and the word, read without colour
    Canvas c(128, 64);
    c.RoundRect(4, 4, 120, 56, 10, Hex(0x000000, 0.85f));
    c.RoundRectOutline(4, 4, 120, 56, 10, 3, Hex(0xFFFFFF));
    std::vector<Point> teeth;
    for (int i = 0; i <= 8; ++i) teeth.push_back({14.0f + 12.5f * static_cast<float>(i), i % 2 ? 22.0f : 12.0f});
    teeth.push_back({114, 10});
    teeth.push_back({14, 10});
    c.Polygon(teeth, Hex(0xFFFFFF));
    FontFace bold;
    if (bold.Load(boldFontPath)) {
      TextOptions t;
      t.size = 24;
      t.maxWidth = 104;
      c.Text(bold, "BITES", 64, 52, t);
    }
    save(c, "hud/bites.png");
  }
  // The colour-blind help's signs over the show's creatures and on its floor tiles, told apart
  // by shape and word: a ring with a plus for what pays, a spiked star with a cross for what hurts.
  {
    Canvas c(128, 64);
    c.RoundRect(4, 4, 120, 56, 10, Hex(0x000000, 0.85f));
    c.RoundRectOutline(4, 4, 120, 56, 10, 3, Hex(0xFFFFFF));
    c.Ring(30, 32, 17, 4, Hex(0xFFFFFF));
    c.Line(19, 32, 41, 32, 5, Hex(0xFFFFFF));
    c.Line(30, 21, 30, 43, 5, Hex(0xFFFFFF));
    FontFace bold;
    if (bold.Load(boldFontPath)) {
      TextOptions t;
      t.size = 24;
      t.maxWidth = 70;
      c.Text(bold, "GOOD", 86, 42, t);
    }
    save(c, "hud/sign_good.png");
  }
  {
    Canvas c(128, 64);
    c.RoundRect(4, 4, 120, 56, 10, Hex(0x000000, 0.85f));
    c.RoundRectOutline(4, 4, 120, 56, 10, 3, Hex(0xFFFFFF));
    c.Star(30, 32, 22, 12, 8, 0.0f, Hex(0xFFFFFF));
    c.Line(23, 25, 37, 39, 4, Hex(0x000000));
    c.Line(37, 25, 23, 39, 4, Hex(0x000000));
    FontFace bold;
    if (bold.Load(boldFontPath)) {
      TextOptions t;
      t.size = 24;
      t.maxWidth = 70;
      c.Text(bold, "BAD", 86, 42, t);
    }
    save(c, "hud/sign_bad.png");
  }
  {  // lying on a tile that pays: a big plus in a ring
    Canvas c(128, 128);
    c.Ring(64, 64, 50, 14, Hex(0x000000, 0.6f));
    c.Ring(64, 64, 50, 8, Hex(0xFFFFFF, 0.9f));
    c.Line(34, 64, 94, 64, 20, Hex(0x000000, 0.6f));
    c.Line(64, 34, 64, 94, 20, Hex(0x000000, 0.6f));
    c.Line(36, 64, 92, 64, 13, Hex(0xFFFFFF, 0.9f));
    c.Line(64, 36, 64, 92, 13, Hex(0xFFFFFF, 0.9f));
    save(c, "hud/tile_good.png");
  }
  {  // lying on a tile that costs: a big cross in a spiked ring
    Canvas c(128, 128);
    c.Star(64, 64, 62, 46, 12, 0.0f, Hex(0x000000, 0.6f));
    c.Star(64, 64, 56, 42, 12, 0.0f, Hex(0xFFFFFF, 0.9f));
    c.Circle(64, 64, 36, Hex(0x000000, 0.7f));
    c.Line(46, 46, 82, 82, 11, Hex(0xFFFFFF, 0.95f));
    c.Line(82, 46, 46, 82, 11, Hex(0xFFFFFF, 0.95f));
    save(c, "hud/tile_bad.png");
  }
  return written;
}

}  // namespace zarnik::assetgen
