// The look of the fake ads: loud gradients, starbursts, fake prices and blinking second frames.
#include "picture_set.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "canvas.h"
#include "random_stream.h"

namespace zarnik::assetgen {
namespace {

// Paints a fixed set of PNG pictures in code: ads with two blink frames, kit faces, small
// interface and effect sprites, and two world textures. WritePictures at the end drives the rest:
// it loads the fonts, gives each picture a fresh Canvas, hands that to one painter function and
// passes the result to Writer, which saves it and notes its name. The painters keep no state
// between calls; the blink frame arrives as the flag `b`, false for the "_a" file and true for
// "_b". Later shapes cover earlier ones, so the order of calls inside a painter is the layering:
// shadows first, then bodies, then text and frames.
constexpr float kPi = 3.14159265358979f;

// Loaded once in WritePictures and passed to the painters by const reference. Bold carries
// headlines and buttons, regular the small print; when the regular file fails to load, that member
// gets the bold file instead.
struct Fonts {
  FontFace bold;
  FontFace regular;
};

// Collects the output of one run: pictures go to paths below one root, and their relative names
// are kept in the order of the Save calls.
class Writer {
 public:
  Writer(std::string root) : root_(std::move(root)) {}
  // `name` is a relative path such as "ads/net_1_a.png", so its folder is created on demand;
  // create_directories does nothing when it already exists. A PNG that cannot be written gives a
  // message on stderr and the run goes on.
  void Save(const Canvas& canvas, const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(root_) / name;
    std::filesystem::create_directories(path.parent_path());
    if (!canvas.SavePng(path.string())) std::fprintf(stderr, "assetgen: cannot write %s\n", path.string().c_str());
    written_.push_back(name);
  }
  std::vector<std::string> Written() const { return written_; }

 private:
  // Taken by value and moved in, so the Writer owns its copy and does not depend on the caller's
  // string.
  std::string root_;
  std::vector<std::string> written_;
};

// Bundles the settings of the ads' headline style. Alignment stays at the TextOptions default;
// LoudLeft, or the caller, changes it.
TextOptions Loud(float size, Color color, Color outline, float outlineWidth, float maxWidth) {
  TextOptions o;
  o.size = size;
  o.color = color;
  o.outline = outlineWidth;
  o.outlineColor = outline;
  o.maxWidth = maxWidth;
  // The shadow is one larger than the outline so that it is not hidden under it: an outline of 3
  // gives a shadow of 4. With an outline of 0 the shadow is dropped too, which gives flat text.
  o.shadow = outlineWidth > 0 ? outlineWidth + 1 : 0;
  return o;
}

TextOptions LoudLeft(float size, Color color, Color outline, float outlineWidth, float maxWidth) {
  TextOptions o = Loud(size, color, outline, outlineWidth, maxWidth);
  o.align = Align::Left;
  return o;
}

// A button in the ad: rounded, with a lighter top, blinking between two colours.
void AdButton(Canvas& c, const Fonts& f, float x, float y, float w, float h, const std::string& label, Color face,
              Color text) {
  c.RoundRect(x + 3, y + 4, w, h, h * 0.3f, Hex(0x000000, 0.45f));
  c.RoundRectGradient(x, y, w, h, h * 0.3f, Mix(face, Hex(0xFFFFFF), 0.35f), face);
  c.RoundRectOutline(x, y, w, h, h * 0.3f, 2.5f, Mix(face, Hex(0x000000), 0.45f));
  // The label scales with the button's height, 22 for a height of 40, and its width limit leaves 8
  // pixels free on either side.
  c.TextCentered(f.bold, label, x + w / 2, y + h / 2, Loud(h * 0.55f, text, Hex(0x000000, 0.5f), 1.5f, w - 16));
}

// A price star built from three stars on one centre: a shadow shifted by (3, 4), the rim at full
// size, then the coloured face 5 pixels smaller in both radii, which leaves the rim visible. Both
// radii therefore have to be larger than 5.
void Burst(Canvas& c, float cx, float cy, float outer, float inner, int points, float turn, Color color,
           Color rim, const Fonts& f, const std::string& line1, const std::string& line2, Color textColor) {
  c.Star(cx + 3, cy + 4, outer, inner, points, turn, Hex(0x000000, 0.35f));
  c.Star(cx, cy, outer, inner, points, turn, rim);
  c.Star(cx, cy, outer - 5, inner - 5, points, turn, color);
  // Text is sized from the inner radius so that it stays on the body of the star and off its
  // spikes: an inner radius of 36 gives 22.3, with a width limit of 64.8.
  const float size = inner * 0.62f;
  if (line2.empty()) {
    c.TextCentered(f.bold, line1, cx, cy, Loud(size, textColor, Hex(0x000000, 0.4f), 1, inner * 1.8f));
  } else {
    // Two lines are moved apart by 0.55 of the size, up and down from the centre, and the first is
    // set smaller so that the second, the price or "OFF", dominates.
    c.TextCentered(f.bold, line1, cx, cy - size * 0.55f, Loud(size * 0.85f, textColor, Hex(0x000000, 0.4f), 1, inner * 1.8f));
    c.TextCentered(f.bold, line2, cx, cy + size * 0.55f, Loud(size, textColor, Hex(0x000000, 0.4f), 1, inner * 1.8f));
  }
}

// Draws a five-star rating; `x` is the left edge of the row but `y` its vertical centre. The first
// `filled` stars take the colour `on` and the rest are grey, so 0 greys the whole row. With x =
// 262 and size 30 the centres lie at 277, 310, 343, 376 and 409.
void Stars(Canvas& c, float x, float y, float size, int filled, Color on) {
  for (int i = 0; i < 5; ++i) {
    const float cx = x + static_cast<float>(i) * size * 1.1f + size / 2;
    c.Star(cx, y, size / 2, size / 4.6f, 5, 0, i < filled ? on : Hex(0x777777));
  }
}

// The frame every web ad gets: a border that blinks between two colours and a tiny "Ad" tag.
void WebFrame(Canvas& c, const Fonts& f, bool b, Color one, Color two) {
  const Color border = b ? two : one;
  // Painters call WebFrame last, since the border has to lie over backgrounds and rays that run to
  // the canvas edge. Positions come from the canvas width: at 512 the tag spans 458 to 498 and its
  // text is centred at 478.
  c.RoundRectOutline(0, 0, static_cast<float>(c.Width()), static_cast<float>(c.Height()), 10, 8, border);
  c.RoundRect(static_cast<float>(c.Width()) - 54, 12, 40, 20, 4, Hex(0xFFFFFF, 0.85f));
  TextOptions tag;
  tag.size = 14;
  tag.color = Hex(0x444444);
  c.TextCentered(f.regular, "Ad", static_cast<float>(c.Width()) - 34, 22, tag);
}

// --- web ads, 512x256 -------------------------------------------------------------

void NetCruise(Canvas& c, const Fonts& f, bool b) {
  c.VerticalGradient(0, 150, Hex(0x1EC8FF), Hex(0xB9F3FF));
  // The sun and its ring both grow by 6 pixels in the second frame, so the gap between their radii
  // stays at 12.
  c.Circle(420, 70, b ? 46 : 40, Hex(0xFFE14D));
  c.Ring(420, 70, b ? 58 : 52, 4, Hex(0xFFF3A0, 0.8f));
  c.Rect(0, 150, 512, 106, Hex(0x0563C9));
  // Six wave lines start 16 pixels apart, at y = 160 to 240, and each drops 6 pixels towards the
  // right edge.
  for (int i = 0; i < 6; ++i) c.Line(0, 160.0f + static_cast<float>(i) * 16, 512, 166.0f + static_cast<float>(i) * 16, 3, Hex(0x8FE1FF, 0.6f));
  // A boat made of two trapezoids and three funnels.
  c.Polygon({{250, 132}, {400, 132}, {380, 160}, {268, 160}}, Hex(0xFFFFFF));
  c.Rect(280, 112, 90, 20, Hex(0xF2F2F2));
  // The funnels start at x = 292, 318 and 344 and reach down to y = 114, two pixels into the cabin
  // that begins at 112, so no gap shows between them.
  for (int i = 0; i < 3; ++i) c.Rect(292.0f + static_cast<float>(i) * 26, 92, 14, 22, Hex(0xE8322B));
  c.Text(f.bold, "WIN A FREE", 24, 62, LoudLeft(44, Hex(0xFFF200), Hex(0xD4001A), 3, 270));
  c.Text(f.bold, "CRUISE!!", 24, 118, LoudLeft(58, b ? Hex(0xFFFFFF) : Hex(0xFFF200), Hex(0xD4001A), 4, 280));
  TextOptions visitor = Loud(18, Hex(0xFFFFFF), Hex(0x003366), 1, 0);
  visitor.align = Align::Left;
  c.Text(f.bold, "You are visitor #1000000!", 24, 190, visitor);
  AdButton(c, f, 24, 204, 200, 40, "CLICK HERE", b ? Hex(0xFFD000) : Hex(0xFF2A2A), b ? Hex(0x000000) : Hex(0xFFFFFF));
  Burst(c, 430, 198, 52, 36, 14, b ? 0.2f : 0, Hex(0xFF00A0), Hex(0xFFFFFF), f, "ONLY", "$0.99", Hex(0xFFFFFF));
  WebFrame(c, f, b, Hex(0xFF2A2A), Hex(0xFFE14D));
}

void NetSingles(Canvas& c, const Fonts& f, bool b) {
  c.VerticalGradient(0, 256, Hex(0xFF3CAC), Hex(0x784BA0));
  // The fixed seed makes both frames draw the same small hearts, so that just the big heart, the
  // text and the button blink. Numbers are taken in the order x, y, size, opacity; one more or one
  // fewer draw in the loop would change the hearts that follow.
  RandomStream random(77);
  for (int i = 0; i < 14; ++i) {
    const float x = random.Range(10, 500), y = random.Range(10, 246), s = random.Range(14, 34);
    c.Heart(x, y, s, Hex(0xFFFFFF, random.Range(0.15f, 0.35f)));
  }
  const float beat = b ? 110 : 92;
  c.Heart(412, 118, beat, Hex(0xFF1744));
  c.Heart(412, 112, beat * 0.55f, Hex(0xFF8AA8, 0.7f));
  c.Text(f.bold, "HOT SINGLES", 24, 70, LoudLeft(50, Hex(0xFFFFFF), Hex(0xB0005A), 3, 330));
  c.Text(f.bold, "IN YOUR ROOM", 24, 122, LoudLeft(42, Hex(0xFFEB3B), Hex(0xB0005A), 3, 330));
  TextOptions small = Loud(20, Hex(0xFFFFFF), Hex(0x4A0033), 1, 330);
  small.align = Align::Left;
  c.Text(f.bold, b ? "They are 0.5 m away!" : "They are 2 m away!", 26, 158, small);
  AdButton(c, f, 24, 184, 220, 46, "MEET NOW", b ? Hex(0x00E676) : Hex(0xFFEB3B), Hex(0x3A0030));
  Stars(c, 268, 208, 22, 5, Hex(0xFFD600));
  WebFrame(c, f, b, Hex(0xFFEB3B), Hex(0x00E676));
}

void NetVirus(Canvas& c, const Fonts& f, bool b) {
  // The background flips between near-black and white, so the text colours and outlines below
  // depend on `b` as well. A new line of text needs a colour that can be read on both.
  c.Fill(b ? Hex(0xFFFFFF) : Hex(0x1A1A1A));
  c.HorizontalStripes(40, 0.5f, b ? Hex(0xFFE0E0) : Hex(0x2A0000), 1.0f);
  c.Rect(0, 0, 512, 44, Hex(0xD50000));
  TextOptions bar = Loud(24, Hex(0xFFFFFF), Hex(0x000000), 0, 480);
  c.TextCentered(f.bold, "!! SYSTEM ALERT !!", 256, 22, bar);
  // A warning triangle.
  c.Polygon({{70, 70}, {126, 170}, {14, 170}}, Hex(0x000000, 0.4f));
  // The sign is made of nested triangles: yellow, a smaller dark one, then a smaller yellow one,
  // which leaves a dark band inside a yellow edge.
  c.Polygon({{66, 64}, {122, 164}, {10, 164}}, Hex(0xFFD600));
  c.Polygon({{66, 80}, {110, 156}, {22, 156}}, Hex(0x111111));
  c.Polygon({{66, 88}, {103, 152}, {29, 152}}, Hex(0xFFD600));
  c.Text(f.bold, "!", 66, 150, Loud(60, Hex(0x111111), Hex(0x000000), 0, 0));
  // On the white frame the outline width is 0, which through Loud also removes the shadow; on the
  // dark frame it is 2.
  c.Text(f.bold, "YOUR PC HAS", 320, 92, Loud(40, b ? Hex(0xD50000) : Hex(0xFFFFFF), Hex(0x000000), b ? 0 : 2, 360));
  c.Text(f.bold, b ? "38 VIRUSES" : "37 VIRUSES", 320, 150, Loud(54, Hex(0xFF1744), b ? Hex(0x000000) : Hex(0xFFFFFF), 3, 360));
  AdButton(c, f, 150, 182, 220, 50, "SCAN NOW", b ? Hex(0xD50000) : Hex(0x00C853), Hex(0xFFFFFF));
  TextOptions fine = Loud(13, b ? Hex(0x555555) : Hex(0xAAAAAA), Hex(0x000000), 0, 0);
  c.Text(f.regular, "Virus-Cleanz Pro(TM) is not a real antivirus.", 256, 248, fine);
  WebFrame(c, f, b, Hex(0xD50000), Hex(0xFFD600));
}

void NetOffer(Canvas& c, const Fonts& f, bool b) {
  c.VerticalGradient(0, 256, Hex(0xFFEA00), Hex(0xFF6D00));
  for (int i = 0; i < 16; ++i) {
    // Sixteen rays start pi / 8 apart and are pi / 16 wide, so rays and gaps have equal width
    // around the full circle. The second frame turns them by pi / 16, one ray's width, so lit and
    // unlit wedges change places.
    const float a0 = static_cast<float>(i) * kPi / 8 + (b ? kPi / 16 : 0);
    c.Polygon({{120, 128}, {120 + std::cos(a0) * 400, 128 + std::sin(a0) * 400},
               {120 + std::cos(a0 + kPi / 16) * 400, 128 + std::sin(a0 + kPi / 16) * 400}},
              Hex(0xFFFFFF, 0.22f));
  }
  Burst(c, 120, 128, 100, 72, 18, 0, b ? Hex(0x2962FF) : Hex(0xD50000), Hex(0xFFFFFF), f, "99%", "OFF", Hex(0xFFFFFF));
  c.Text(f.bold, "LIMITED OFFER!", 360, 58, Loud(40, Hex(0xD50000), Hex(0xFFFFFF), 3, 290));
  TextOptions old = Loud(30, Hex(0x5D4037), Hex(0x000000), 0, 0);
  c.Text(f.bold, "$999", 300, 104, old);
  // Strikes out the old price: the line runs 38 pixels to either side of x = 300, where "$999" is
  // placed.
  c.Line(262, 94, 338, 94, 4, Hex(0xD50000));
  c.Text(f.bold, "$9.99", 420, 110, Loud(44, Hex(0x1B5E20), Hex(0xFFFFFF), 3, 170));
  Stars(c, 262, 136, 30, 5, Hex(0xD50000));
  c.Text(f.bold, b ? "ENDS IN 00:00:02" : "ENDS IN 00:00:03", 360, 190, Loud(24, Hex(0xFFFFFF), Hex(0x000000), 2, 290));
  AdButton(c, f, 262, 204, 200, 40, "BUY NOW", b ? Hex(0x00C853) : Hex(0x2962FF), Hex(0xFFFFFF));
  WebFrame(c, f, b, Hex(0xD50000), Hex(0x2962FF));
}

// --- fake download buttons, 512x160 ------------------------------------------------

struct DownloadStyle {
  const char* label;
  // Both colours are written as 0xRRGGBB and turned into a Color by Hex in DownloadButton, which
  // also mixes its highlights, edges and shades from them.
  unsigned face;
  unsigned text;
  float radius;       // of the button corners, pixels
  int icon;           // 0 arrow, 1 shield, 2 lightning, 3 none
  const char* note;   // small line under the label
};

// Draws an arrow over a tray, with every measure a fraction of `s`. The shaft ends 0.05 s below
// the top of the head, so the two overlap without a seam; at s = 64 that is 3.2 pixels. The icon
// reaches from 0.55 s above `cy` to 0.7 s below it.
void DownloadArrow(Canvas& c, float cx, float cy, float s, Color color) {
  c.Rect(cx - s * 0.18f, cy - s * 0.55f, s * 0.36f, s * 0.6f, color);
  c.Polygon({{cx - s * 0.45f, cy}, {cx + s * 0.45f, cy}, {cx, cy + s * 0.5f}}, color);
  c.Rect(cx - s * 0.5f, cy + s * 0.58f, s, s * 0.12f, color);
}

// The tick is two lines that share the point (cx - 0.02 s, cy + 0.2 s). DownloadButton passes the
// button's face colour for it, so the tick looks cut out of the shield.
void Shield(Canvas& c, float cx, float cy, float s, Color color, Color tick) {
  c.Polygon({{cx - s * 0.45f, cy - s * 0.5f}, {cx + s * 0.45f, cy - s * 0.5f}, {cx + s * 0.42f, cy + s * 0.05f},
             {cx, cy + s * 0.6f}, {cx - s * 0.42f, cy + s * 0.05f}},
            color);
  c.Line(cx - s * 0.2f, cy, cx - s * 0.02f, cy + s * 0.2f, s * 0.1f, tick);
  c.Line(cx - s * 0.02f, cy + s * 0.2f, cx + s * 0.25f, cy - s * 0.22f, s * 0.1f, tick);
}

void Lightning(Canvas& c, float cx, float cy, float s, Color color) {
  // One zigzag outline of six corners listed in order around the edge; swapping two of them would
  // make the outline cross itself. At s = 80 the bolt is 56 pixels wide and 96 tall.
  c.Polygon({{cx + s * 0.1f, cy - s * 0.6f}, {cx - s * 0.35f, cy + s * 0.08f}, {cx - s * 0.02f, cy + s * 0.08f},
             {cx - s * 0.12f, cy + s * 0.6f}, {cx + s * 0.35f, cy - s * 0.1f}, {cx + s * 0.02f, cy - s * 0.1f}},
            color);
}

// Paints for a canvas of 512x160 from back to front: glow, shadow, face, edge, shine, icon and
// text. The numbers in the style decide the layout as well as the colours, since an icon pushes
// the text to the right.
void DownloadButton(Canvas& c, const Fonts& f, const DownloadStyle& style, bool b) {
  const Color face = Hex(style.face);
  const Color textColor = Hex(style.text);
  const float pad = 10;
  // Gives 492 by 132. The extra 8 taken from the height leaves room for the shadow, which is
  // shifted down by 8 and so ends at y = 150.
  const float w = 512 - 2 * pad, h = 160 - 2 * pad - 8;
  // The second frame's glow reaches 6 pixels past the button on each side, from 4 to 508 across.
  // Its radius grows by the same 6, so its corners run parallel to the button's. It comes first
  // because the button has to cover its middle.
  if (b) c.RoundRect(pad - 6, pad - 6, w + 12, h + 12, style.radius + 6, Mix(face, Hex(0xFFFFFF), 0.5f));
  c.RoundRect(pad + 4, pad + 8, w, h, style.radius, Hex(0x000000, 0.4f));
  c.RoundRectGradient(pad, pad, w, h, style.radius, Mix(face, Hex(0xFFFFFF), b ? 0.5f : 0.3f),
                      Mix(face, Hex(0x000000), 0.2f));
  c.RoundRectOutline(pad, pad, w, h, style.radius, 3, Mix(face, Hex(0x000000), 0.5f));
  // The shine across the top half.
  c.RoundRect(pad + 8, pad + 5, w - 16, h * 0.4f, std::max(style.radius - 6, 0.0f), Hex(0xFFFFFF, 0.18f));
  // The icon drops by 4 pixels in the second frame, so it bobs as the frames alternate.
  const float iconX = pad + 60, iconY = pad + h / 2 + (b ? 4 : 0);
  if (style.icon == 0) DownloadArrow(c, iconX, iconY, 64, textColor);
  if (style.icon == 1) Shield(c, iconX, iconY, 70, textColor, face);
  if (style.icon == 2) Lightning(c, iconX, iconY, 80, textColor);
  // With an icon the text is centred at 290 and limited to 342 pixels, so it starts no further
  // left than 119, clear of the icon around x = 70. Style 3 has no icon, so the text returns to
  // the middle and may use 452 pixels.
  const float textX = style.icon == 3 ? 256 : 290;
  const float textWidth = style.icon == 3 ? w - 40 : w - 150;
  c.TextCentered(f.bold, style.label, textX, pad + h * 0.42f,
                 Loud(50, textColor, Mix(face, Hex(0x000000), 0.6f), 2, textWidth));
  TextOptions note;
  note.size = 18;
  // A quarter of the face colour is mixed in, so the note stands back behind the label whatever
  // the two colours are.
  note.color = Mix(textColor, face, 0.25f);
  note.maxWidth = textWidth;
  c.TextCentered(f.regular, style.note, textX, pad + h * 0.78f, note);
}

// --- television ads, 512x288 -------------------------------------------------------

struct TvShow {
  const char* product;
  const char* pitch;
  const char* call;
  // `sky` and `ground` are the top and bottom of the screen's gradient and `banner` fills the
  // strip behind `call`; like the colours in DownloadStyle they are 0xRRGGBB values.
  unsigned sky;
  unsigned ground;
  unsigned banner;
};

// Paints the cabinet on `c` and the programme on a separate Canvas, then copies the programme in
// pixel by pixel, so shapes that run over its edge are cut off at the rounded corners. `index`
// seeds the sparkles and also selects the product drawing, so it must match the show's place in
// the table in WritePictures.
void TvAd(Canvas& c, const Fonts& f, const TvShow& show, int index, bool b) {
  c.Fill(Hex(0x202020));
  // The set's cabinet and the screen inside it.
  c.RoundRectGradient(0, 0, 512, 288, 22, Hex(0x4A4A4A), Hex(0x151515));
  const float sx = 26, sy = 22, sw = 400, sh = 244;
  c.RoundRect(sx, sy, sw, sh, 26, Hex(0x000000));
  // Drawing on `screen` uses its own coordinates, with (0, 0) at the top left of the picture; `sx`
  // and `sy` come in again at the copy. Its size must stay `sw` by `sh`, because the corner mask
  // below is computed from those.
  Canvas screen(static_cast<int>(sw), static_cast<int>(sh));
  screen.VerticalGradient(0, sh, Hex(show.sky), Hex(show.ground));
  // Seeded by the show and not by the frame, so the sparkles differ between ads while both frames
  // of one ad start from the same numbers.
  RandomStream random(1000 + static_cast<unsigned>(index));
  for (int i = 0; i < 10; ++i) {
    screen.Star(random.Range(0, sw), random.Range(0, sh * 0.6f), random.Range(6, 14), random.Range(2, 5), 4, 0,
                Hex(0xFFFFFF, random.Range(0.4f, 0.9f)));
  }
  // The product on a turning pedestal, bigger in the second frame.
  const float grow = b ? 1.12f : 1.0f;
  screen.Circle(110, 190, 62 * grow, Hex(0xFFFFFF, 0.25f));
  if (index == 0) {  // a knife block
    screen.RoundRect(80, 150, 60, 80, 8, Hex(0x8D5524));
    for (int k = 0; k < 4; ++k) screen.Rect(86.0f + static_cast<float>(k) * 13, 110 - static_cast<float>(k % 2) * 10, 7, 44, Hex(0xDDDDDD));
  } else if (index == 1) {  // a vacuum cleaner
    screen.Circle(104, 200, 34 * grow, Hex(0xE53935));
    screen.Line(120, 180, 160, 110, 8, Hex(0x555555));
    screen.Rect(150, 100, 30, 12, Hex(0x333333));
  } else if (index == 2) {  // a golden toaster
    screen.RoundRect(64, 150, 96 * grow, 70, 18, Hex(0xFFC107));
    screen.Rect(84, 140, 20, 14, Hex(0xC68A00));
    screen.Rect(118, 140, 20, 14, Hex(0xC68A00));
    screen.Star(150, 154, 12, 4, 4, 0.3f, Hex(0xFFFFFF));
  } else {  // a spray can
    screen.RoundRect(88, 120, 44, 100, 10, Hex(0x00BFA5));
    screen.Rect(98, 104, 24, 18, Hex(0xB0BEC5));
    // Six droplets drift to the right, 9 pixels apart; k % 3 sets their heights to 104, 98 and 92,
    // and then the pattern repeats.
    for (int k = 0; k < 6; ++k) screen.Circle(146.0f + static_cast<float>(k) * 9, 104 - static_cast<float>(k % 3) * 6, 4, Hex(0xFFFFFF, 0.7f));
  }
  screen.Text(f.bold, show.product, 270, 56, Loud(34, Hex(0xFFFFFF), Hex(0x000000), 3, 240));
  screen.Text(f.bold, show.pitch, 270, 100, Loud(24, Hex(0xFFEB3B), Hex(0x000000), 2, 240));
  Burst(screen, 300, 160, 46, 32, 12, b ? 0.25f : 0, Hex(0xD50000), Hex(0xFFFFFF), f, "ONLY", b ? "$19.99" : "$29.99", Hex(0xFFFFFF));
  // The strip covers the lowest 46 rows, from y = 198 on, and has to come after the product, whose
  // pedestal reaches down to at least 252.
  screen.Rect(0, sh - 46, sw, 46, Hex(show.banner));
  screen.TextCentered(f.bold, show.call, sw / 2, sh - 23, Loud(24, b ? Hex(0xFFEB3B) : Hex(0xFFFFFF), Hex(0x000000), 2, sw - 20));
  // "LIVE" light, blinking, and the scan lines of an old set.
  screen.Circle(24, 22, 8, b ? Hex(0xFF1744) : Hex(0x550000));
  TextOptions live;
  live.size = 16;
  live.align = Align::Left;
  screen.TextCentered(f.bold, "LIVE", 38, 22, live);
  // Comes after the text and the "LIVE" light so that the lines run over the whole picture.
  screen.HorizontalStripes(4, 0.25f, Hex(0x000000, 0.18f));
  // Copy the screen in, clipped to its rounded corners.
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // `qx` and `qy` tell how far the pixel lies inside the 26-pixel corner zone and are 0
      // elsewhere, so their length is the distance from the corner's centre. Pixel (0, 0) gives
      // 25.5 twice, length 36.1 and cover 0; (7, 7) gives 18.5 twice, length 26.2 and cover about
      // 0.34, a soft edge; (0, 122) gives 25.5 and 0, so cover 1.
      const float qx = std::max(std::fabs(px - sw / 2) - sw / 2 + 26, 0.0f);
      const float qy = std::max(std::fabs(py - sh / 2) - sh / 2 + 26, 0.0f);
      const float cover = std::min(1.0f, std::max(0.0f, 26.5f - std::hypot(qx, qy)));
      // The programme's colour is kept but its alpha is replaced by `cover`, which blends the edge
      // pixels into the black rounded rectangle drawn earlier with the same radius.
      if (cover > 0) c.Rect(sx + static_cast<float>(x), sy + static_cast<float>(y), 1, 1, Color{screen.At(x, y).r, screen.At(x, y).g, screen.At(x, y).b, cover});
    }
  }
  // Knobs and a speaker grille on the right of the cabinet.
  c.Circle(470, 70, 18, Hex(0x888888));
  c.Circle(470, 70, 12, Hex(0x333333));
  c.Line(470, 70, 470 + (b ? 10.0f : -10.0f), 60, 3, Hex(0xCCCCCC));
  c.Circle(470, 128, 14, Hex(0x888888));
  for (int i = 0; i < 6; ++i) c.Rect(448, 170.0f + static_cast<float>(i) * 14, 44, 6, Hex(0x0D0D0D));
}

// --- small pictures ---------------------------------------------------------------

void CloseButton(Canvas& c) {
  // The button is 120 wide and its shadow is shifted by 4, so both end at or before 124 on the
  // canvas of 128.
  c.RoundRect(4, 4, 120, 120, 14, Hex(0x000000, 0.35f));
  c.RoundRect(0, 0, 120, 120, 14, Hex(0xF5F5F5));
  c.RoundRectOutline(0, 0, 120, 120, 14, 6, Hex(0x9E9E9E));
  c.Line(32, 32, 88, 88, 14, Hex(0x303030));
  c.Line(88, 32, 32, 88, 14, Hex(0x303030));
}

// Paints one of four faces on a 256x256 canvas. Real and fake share their layout, and the fake
// differs in details: a tinted body, shifted cross and swapped letters for health, slightly
// shorter bullet tips and other labels for ammo, and a pale corner tag on both.
void Kit(Canvas& c, const Fonts& f, bool health, bool fake) {
  const Color body = health ? (fake ? Hex(0xF6F0F6) : Hex(0xFFFFFF)) : Hex(0x556B2F);
  c.Fill(Mix(body, Hex(0x000000), 0.25f));
  c.RoundRect(10, 10, 236, 236, 24, body);
  c.RoundRectOutline(10, 10, 236, 236, 24, 8, Mix(body, Hex(0x000000), 0.35f));
  // A strap across the top.
  c.Rect(10, 40, 236, 18, Mix(body, Hex(0x000000), 0.2f));
  if (health) {
    // The fake kit's cross is a shade off and a little crooked: a careful player can tell.
    const Color cross = fake ? Hex(0xE0285A) : Hex(0xE02020);
    const float shift = fake ? 6 : 0;
    // The upright bar moves right and the crossbar moves down, so the bars no longer share a
    // centre: the upright's middle goes from x = 128 to 134 while the crossbar's stays at 128.
    c.Rect(103 + shift, 76, 50, 130, cross);
    c.Rect(63, 116 + shift, 130, 50, cross);
    c.TextCentered(f.bold, fake ? "HEALHT" : "HEALTH", 128, 226, Loud(26, Hex(0x8B0000), Hex(0xFFFFFF), 0, 200));
  } else {
    for (int i = 0; i < 3; ++i) {
      // Three bullets, 28 wide and 42 apart, start at 72, 114 and 156 and end at 184, so the row
      // is centred on 128.
      const float x = 72.0f + static_cast<float>(i) * 42;
      c.RoundRect(x, 110, 28, 70, 4, Hex(0xC8A040));
      c.Polygon({{x, 112}, {x + 28, 112}, {x + 14, fake ? 84.0f : 78.0f}}, Hex(0xB06A30));
      c.Rect(x, 170, 28, 10, Hex(0x8C6A20));
    }
    c.TextCentered(f.bold, fake ? "AMM0" : "AMMO", 128, 80, Loud(40, Hex(0xFFEB3B), Hex(0x1B1B00), 2, 200));
    c.TextCentered(f.bold, fake ? "12 ROUNDS*" : "10 ROUNDS", 128, 218, Loud(22, Hex(0xFFFFFF), Hex(0x1B1B00), 1, 200));
  }
  if (fake) c.Rect(206, 214, 24, 16, Hex(0xFFFFFF, 0.7f));  // the tiny ad tag on the corner
}

void Bullet(Canvas& c) {
  c.RoundRect(16, 46, 32, 76, 3, Hex(0x8C6A20));
  c.RoundRect(18, 46, 14, 74, 3, Hex(0xE8C060, 0.8f));
  c.Polygon({{16, 48}, {48, 48}, {46, 28}, {32, 6}, {18, 28}}, Hex(0xB86B3A));
  c.Polygon({{20, 46}, {30, 46}, {30, 12}, {22, 28}}, Hex(0xE8A070, 0.7f));
  c.Rect(14, 112, 36, 8, Hex(0x6E5218));
}

void Crosshair(Canvas& c) {
  const Color dark = Hex(0x000000, 0.7f);
  const Color light = Hex(0xFFFFFF);
  // Each row is x0, y0, x1, y1 of one arm. The arms stop 10 pixels short of the centre at (32,
  // 32), which leaves room for the dot.
  const float lines[4][4] = {{32, 4, 32, 22}, {32, 42, 32, 60}, {4, 32, 22, 32}, {42, 32, 60, 32}};
  // The dark arms are drawn in a pass of their own before the light ones. Widths of 6 and 3 leave
  // a dark rim of 1.5 pixels on both sides, which keeps the cross visible on bright backgrounds.
  for (const auto& l : lines) c.Line(l[0], l[1], l[2], l[3], 6, dark);
  for (const auto& l : lines) c.Line(l[0], l[1], l[2], l[3], 3, light);
  c.Circle(32, 32, 3.5f, dark);
  c.Circle(32, 32, 2, light);
}

// Cracks run from the centre in random directions, and the discs drawn afterwards hide their inner
// ends. The same seed gives the same hole.
void Hole(Canvas& c, unsigned seed) {
  RandomStream random(seed);
  c.Circle(64, 64, 40, Hex(0x2A2A2A, 0.35f));
  for (int i = 0; i < 9; ++i) {
    const float a = random.Range(0, 2 * kPi);
    // The lower bound is larger than the 26-pixel disc painted later, so each crack shows by at
    // least 4 pixels; the upper bound of 58 keeps it on the 128-pixel canvas, whose edge is 64
    // from the centre.
    const float r = random.Range(30, 58);
    c.Line(64, 64, 64 + std::cos(a) * r, 64 + std::sin(a) * r, random.Range(2, 4), Hex(0x1A1A1A, 0.8f));
  }
  c.Circle(64, 64, 26, Hex(0x3A3A3A));
  c.Circle(64, 64, 18, Hex(0x0A0A0A));
  c.Circle(60, 60, 6, Hex(0x000000));
}

void HitSprite(Canvas& c) {
  c.Star(64, 64, 62, 26, 12, 0, Hex(0xFF6D00, 0.9f));
  // Taken in radians, 0.26 is about pi / 12, half the spacing of twelve points, so the yellow
  // spikes fall between the orange ones.
  c.Star(64, 64, 46, 20, 12, 0.26f, Hex(0xFFD600));
  c.Circle(64, 64, 16, Hex(0xFFFFFF));
}

void Warning(Canvas& c, const Fonts& f) {
  c.Polygon({{64, 8}, {124, 116}, {4, 116}}, Hex(0x000000, 0.5f));
  c.Polygon({{64, 4}, {120, 110}, {8, 110}}, Hex(0xFFC400));
  c.Polygon({{64, 22}, {106, 102}, {22, 102}}, Hex(0x222222));
  c.Polygon({{64, 32}, {98, 97}, {30, 97}}, Hex(0xFFC400));
  c.Text(f.bold, "!", 64, 94, Loud(56, Hex(0x222222), Hex(0x000000), 0, 0));
}

// --- world textures, 256x256, tileable ----------------------------------------------

void Wall(Canvas& c) {
  c.Fill(Hex(0x9E9A94));
  // Panels 128x64, offset every other row, with dark seams that wrap around the edges.
  for (int row = 0; row < 4; ++row) {
    const float y = static_cast<float>(row) * 64;
    const float offset = row % 2 ? 64 : 0;
    // Starting at -1 fills the left edge of the shifted rows: in row 1 that panel begins at x =
    // -64 and shows its right half, while the panel at 192 shows its left half.
    for (int col = -1; col < 3; ++col) {
      const float x = static_cast<float>(col) * 128 + offset;
      // Cycles through three shades by column; the + 4 keeps the operand of % positive when `col`
      // is -1. Column 0 gives 0.95 and so a mix of 0.70, column 1 gives 1.0 and 0.75.
      const float tone = 0.9f + 0.05f * static_cast<float>((row * 3 + col + 4) % 3);
      c.Rect(x + 2, y + 2, 124, 60, Mix(Hex(0x5A5652), Hex(0xC4C0BA), tone - 0.25f));
      c.Rect(x + 2, y + 2, 124, 4, Hex(0xFFFFFF, 0.12f));
    }
  }
  c.Grain(0.025f, 11);
}

void Floor(Canvas& c) {
  c.Fill(Hex(0x3C3F44));
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      const bool light = (row + col) % 2 == 0;
      // A tile of 61 starts 1.5 pixels inside its 64-pixel cell, so joints are 3 pixels wide, half
      // from each neighbour, and also come out at 3 where two copies of the texture meet. The even
      // count of four tiles lets the light and dark pattern continue there.
      c.Rect(static_cast<float>(col) * 64 + 1.5f, static_cast<float>(row) * 64 + 1.5f, 61, 61,
             light ? Hex(0x6E7379) : Hex(0x51555B));
    }
  }
  c.Grain(0.03f, 23);
}

}  // namespace

// Draws the complete set in a fixed order and returns the names relative to `texturesDir` in that
// order. Fonts come first because the painters need them; a missing bold font is reported and the
// drawing goes on.
std::vector<std::string> WritePictures(const std::string& texturesDir, const std::string& boldFontPath,
                                       const std::string& regularFontPath, unsigned seed) {
  Fonts fonts;
  if (!fonts.bold.Load(boldFontPath)) std::fprintf(stderr, "assetgen: missing font %s; pictures get no text\n", boldFontPath.c_str());
  if (!fonts.regular.Load(regularFontPath)) fonts.regular.Load(boldFontPath);
  Writer out(texturesDir);

  using Painter = std::function<void(Canvas&, const Fonts&, bool)>;
  // The position gives the file number, so NetCruise becomes "ads/net_1_a.png" and
  // "ads/net_1_b.png". Reordering the array renames the pictures, and a new entry also needs the
  // loop bound below raised.
  const Painter netAds[] = {NetCruise, NetSingles, NetVirus, NetOffer};
  for (int i = 0; i < 4; ++i) {
    for (bool b : {false, true}) {
      Canvas c(512, 256, Hex(0x000000));
      netAds[i](c, fonts, b);
      out.Save(c, "ads/net_" + std::to_string(i + 1) + (b ? "_b.png" : "_a.png"));
    }
  }

  // The columns follow DownloadStyle: label, face, text colour, corner radius, icon, note. As with
  // the web ads, the row sets the file number, and the loop below counts these twelve rows by
  // hand.
  const DownloadStyle downloads[] = {
      {"DOWNLOAD NOW", 0x2E7D32, 0xFFFFFF, 14, 0, "100% free  -  2.4 MB"},
      {"FAST DOWNLOAD", 0xFF6F00, 0xFFFFFF, 70, 2, "10x faster than light"},
      {"SECURE DOWNLOAD", 0x1565C0, 0xFFFFFF, 8, 1, "Virus-free (probably)"},
      {"FREE DOWNLOAD", 0xC62828, 0xFFFF8D, 40, 0, "No credit card needed*"},
      {"DOWNLOAD", 0x00C853, 0x003300, 0, 0, "Start in 3 seconds..."},
      {"START DOWNLOAD", 0x6A1B9A, 0xFFFFFF, 70, 3, "Click to continue"},
      {"DOWNLOAD (FREE)", 0x00838F, 0xFFFFFF, 20, 0, "Latest version 99.1"},
      {"HIGH SPEED DOWNLOAD", 0xFFD600, 0x212121, 12, 2, "Premium mirror #7"},
      {"DIRECT DOWNLOAD", 0x37474F, 0x76FF03, 4, 0, "No waiting! No ads!"},
      {"DOWNLOAD NOW!!!", 0xD81B60, 0xFFFFFF, 70, 3, "Your file is ready"},
      {"CLICK TO DOWNLOAD", 0x43A047, 0xFFFFFF, 30, 0, "Safe & verified"},
      {"INSTANT DOWNLOAD", 0x283593, 0xFFEB3B, 16, 1, "Secure connection"},
  };
  for (int i = 0; i < 12; ++i) {
    for (bool b : {false, true}) {
      Canvas c(512, 160);
      DownloadButton(c, fonts, downloads[i], b);
      out.Save(c, "ads/download_" + std::to_string(i + 1) + (b ? "_b.png" : "_a.png"));
    }
  }

  // The order is tied to TvAd, which picks the product by index: knife block, vacuum cleaner,
  // toaster, and the spray can for what is left.
  const TvShow shows[] = {
      {"KNIFE SET 9000", "BUT WAIT, THERE'S MORE!", "CALL NOW! 555-0199", 0x0D47A1, 0x42A5F5, 0xD50000},
      {"MEGA VACUUM", "IT REALLY SUCKS!", "3 EASY PAYMENTS OF $49.99", 0x4A148C, 0xE040FB, 0x1B5E20},
      {"GOLD TOASTER", "AS SEEN ON TV", "ORDER IN THE NEXT 10 MINUTES", 0xE65100, 0xFFCC80, 0x0D47A1},
      {"HAIR FOAM MAX", "RESULTS IN 1 DAY*", "*RESULTS NOT GUARANTEED", 0x004D40, 0x64FFDA, 0xB71C1C},
  };
  for (int i = 0; i < 4; ++i) {
    for (bool b : {false, true}) {
      Canvas c(512, 288);
      TvAd(c, fonts, shows[i], i, b);
      out.Save(c, "ads/tv_" + std::to_string(i + 1) + (b ? "_b.png" : "_a.png"));
    }
  }

  {
    Canvas c(128, 128);
    CloseButton(c);
    out.Save(c, "ads/close.png");
  }
  for (bool health : {true, false}) {
    for (bool fake : {false, true}) {
      Canvas c(256, 256);
      Kit(c, fonts, health, fake);
      // The explicit std::string is needed because two character pointers cannot be added with +.
      // The four names are "kits/health.png", "kits/health_fake.png", "kits/ammo.png" and
      // "kits/ammo_fake.png".
      out.Save(c, std::string("kits/") + (health ? "health" : "ammo") + (fake ? "_fake.png" : ".png"));
    }
  }
  {
    Canvas c(64, 128);
    Bullet(c);
    out.Save(c, "ui/bullet.png");
  }
  {
    Canvas c(64, 64);
    Crosshair(c);
    out.Save(c, "ui/crosshair.png");
  }
  {
    Canvas c(128, 128);
    Warning(c, fonts);
    out.Save(c, "ui/warning.png");
  }
  {
    Canvas c(128, 128);
    // This is the one place where the caller's seed is used; the hearts and the TV sparkles have
    // fixed seeds. Another seed therefore changes "fx/hole.png" and leaves the other pictures as
    // they are.
    Hole(c, seed + 5);
    out.Save(c, "fx/hole.png");
  }
  {
    Canvas c(128, 128);
    HitSprite(c);
    out.Save(c, "fx/hit.png");
  }
  {
    Canvas c(256, 256);
    Wall(c);
    out.Save(c, "world/wall.png");
  }
  {
    Canvas c(256, 256);
    Floor(c);
    out.Save(c, "world/floor.png");
  }
  return out.Written();
}

}  // namespace zarnik::assetgen
