// Libre, the last and loudest pop-up: a browser window grown into a monster, with a row of
// teeth for a toolbar, furious eyes and a close button that hurts it twice as much.
#include "boss_art.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "canvas.h"

namespace zarnik::assetgen {
namespace {

constexpr float kPi = 3.14159265358979f;

void Save(const Canvas& c, const std::string& root, const std::string& name, std::vector<std::string>& written) {
  const std::filesystem::path path = std::filesystem::path(root) / name;
  std::filesystem::create_directories(path.parent_path());
  if (!c.SavePng(path.string())) std::fprintf(stderr, "assetgen: cannot write %s\n", path.string().c_str());
  written.push_back(name);
}

TextOptions Bold(float size, Color color, float outline, float maxWidth = 0) {
  TextOptions o;
  o.size = size;
  o.color = color;
  o.outline = outline;
  o.outlineColor = Hex(0x1A0010);
  o.shadow = outline > 0 ? outline + 2 : 0;
  o.maxWidth = maxWidth;
  return o;
}

// The boss: 512 x 768. `angry` is the second frame: red-hot, eyes narrowed, mouth wide.
void Libre(Canvas& c, const FontFace& bold, bool angry) {
  const Color body = angry ? Hex(0xD7263D) : Hex(0x7B2CBF);
  const Color rim = angry ? Hex(0x6A0010) : Hex(0x2E0854);
  // Body: a tall window with a title bar, on two stubby legs.
  c.RoundRect(70, 690, 110, 70, 24, rim);
  c.RoundRect(332, 690, 110, 70, 24, rim);
  c.RoundRect(24, 40, 464, 670, 40, Hex(0x000000, 0.35f));
  c.RoundRectGradient(16, 30, 464, 670, 40, Mix(body, Hex(0xFFFFFF), 0.25f), body);
  c.RoundRectOutline(16, 30, 464, 670, 40, 8, rim);
  // Title bar with the name and the close button (top right, where the player should aim).
  c.RoundRect(30, 44, 436, 86, 28, Hex(0x14121F));
  c.Text(bold, "LIBRE.exe", 56, 104, [] {
    TextOptions o = Bold(44, Hex(0xFFE45E), 2);
    o.align = Align::Left;
    return o;
  }());
  c.RoundRect(376, 56, 76, 62, 14, Hex(0xFF2E2E));
  c.Line(394, 72, 434, 104, 9, Hex(0xFFFFFF));
  c.Line(434, 72, 394, 104, 9, Hex(0xFFFFFF));
  // Eyes: white with red irises; brows slant down toward the middle.
  for (int side = -1; side <= 1; side += 2) {
    const float cx = 248 + side * 104.0f;
    c.Circle(cx, 270, 74, Hex(0xFFFFFF));
    c.Circle(cx - side * 10.0f, 282, angry ? 30 : 38, Hex(0xE00022));
    c.Circle(cx - side * 10.0f, 282, angry ? 13 : 17, Hex(0x140008));
    const float lift = angry ? 44 : 22;
    // Low over the nose, high at the temples: a scowl.
    c.Line(cx - 84, 186 + side * lift * 0.5f + lift * 0.5f, cx + 84, 186 - side * lift * 0.5f + lift * 0.5f, 22, rim);
  }
  // Mouth: a download bar full of teeth.
  const float mouthH = angry ? 170 : 110;
  c.RoundRect(70, 410, 356, mouthH, 36, Hex(0x22000A));
  for (int i = 0; i < 8; ++i) {
    const float x = 86 + i * 41.0f;
    c.Polygon({{x, 414}, {x + 36, 414}, {x + 18, 414 + 44}}, Hex(0xFFF6E0));
    c.Polygon({{x, 406 + mouthH}, {x + 36, 406 + mouthH}, {x + 18, 362 + mouthH}}, Hex(0xFFF6E0));
  }
  // A fake progress bar under the mouth: "Installing DOOM.toolbar 99%".
  c.RoundRect(60, 610, 376, 46, 12, Hex(0x14121F));
  c.RoundRect(66, 616, angry ? 360 : 300, 34, 10, Hex(0x3EE07A));
  c.TextCentered(bold, angry ? "UNINSTALLING YOU 100%" : "Installing YOU... 99%", 248, 633,
                 Bold(24, Hex(0xFFFFFF), 1.5f, 350));
  // Speed lines of rage.
  if (angry)
    for (int i = 0; i < 6; ++i) {
      const float a = -kPi * 0.9f + i * 0.16f;
      c.Line(248 + std::cos(a) * 250, 160 + std::sin(a) * 120, 248 + std::cos(a) * 300, 160 + std::sin(a) * 150, 6,
             Hex(0xFFE45E, 0.8f));
    }
}

// The force attack: a violet shock ring, transparent in the middle.
void ForceRing(Canvas& c) {
  for (int i = 0; i < 5; ++i) c.Ring(128, 128, 40.0f + i * 18, 10 - i * 1.5f, Hex(0xC77DFF, 0.9f - i * 0.15f));
  c.Star(128, 128, 60, 22, 9, 0.2f, Hex(0xFFE45E, 0.7f));
}

// The boss arena's floor: dark tiles crossed by glowing circuit lines (tileable).
void ArenaFloor(Canvas& c) {
  c.Fill(Hex(0x1B1530));
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      c.Rect(col * 64.0f + 2, row * 64.0f + 2, 60, 60, (row + col) % 2 ? Hex(0x271E45) : Hex(0x221A3C));
  for (int i = 0; i < 4; ++i) {
    c.Line(0, 32 + i * 64.0f, 256, 32 + i * 64.0f, 2, Hex(0x9D4EDD, 0.35f));
    c.Circle(32 + i * 64.0f, 32 + ((i * 3) % 4) * 64.0f, 5, Hex(0xE0AAFF, 0.8f));
  }
  c.Grain(0.02f, 41);
}

// The walls: stacked pop-up windows, each with its own little close button.
void ArenaWall(Canvas& c) {
  c.Fill(Hex(0x2B2141));
  const Color tints[] = {Hex(0x5A189A), Hex(0x3C096C), Hex(0x7B2CBF), Hex(0x240046)};
  for (int row = 0; row < 4; ++row)
    for (int col = -1; col < 3; ++col) {
      const float x = col * 128.0f + (row % 2 ? 64 : 0), y = row * 64.0f;
      c.RoundRect(x + 4, y + 4, 120, 56, 6, tints[(row + col + 4) % 4]);
      c.Rect(x + 4, y + 4, 120, 12, Hex(0x14121F));
      c.Rect(x + 108, y + 6, 12, 8, Hex(0xFF2E2E));
    }
  c.Grain(0.02f, 43);
}

// The banner over the boss's ground.
void Banner(Canvas& c, const FontFace& bold) {
  c.VerticalGradient(0, 256, Hex(0x3C096C), Hex(0x10002B));
  c.RoundRectOutline(8, 8, 1008, 240, 28, 8, Hex(0xFFE45E));
  c.TextCentered(bold, "FINAL OFFER", 512, 92, Bold(84, Hex(0xFFE45E), 4, 960));
  c.TextCentered(bold, "Defeat the army. Close LIBRE. No refunds.", 512, 186, Bold(44, Hex(0xFFFFFF), 2, 960));
}

}  // namespace

std::vector<std::string> WriteBossPictures(const std::string& texturesDir, const std::string& boldFontPath,
                                           unsigned seed) {
  (void)seed;
  FontFace bold;
  bold.Load(boldFontPath);
  std::vector<std::string> written;
  for (bool angry : {false, true}) {
    Canvas c(512, 768);
    Libre(c, bold, angry);
    Save(c, texturesDir, angry ? "boss/libre_b.png" : "boss/libre_a.png", written);
  }
  {
    Canvas c(256, 256);
    ForceRing(c);
    Save(c, texturesDir, "boss/force.png", written);
  }
  {
    Canvas c(256, 256);
    ArenaFloor(c);
    Save(c, texturesDir, "boss/floor.png", written);
  }
  {
    Canvas c(256, 256);
    ArenaWall(c);
    Save(c, texturesDir, "boss/wall.png", written);
  }
  {
    Canvas c(1024, 256);
    Banner(c, bold);
    Save(c, texturesDir, "boss/banner.png", written);
  }
  return written;
}

}  // namespace zarnik::assetgen
