// The key room's loot ads, download fakes, key icons, breakable screen and walls; the hall's
// stone, banners and signs; their music, door, gate and kiosk sounds.
#include "keyroom_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "canvas.h"
#include "random_stream.h"
#include "synth.h"

namespace zarnik::assetgen {
namespace {

// Each picture is drawn in fixed pixel coordinates, so the canvas a drawing function receives must
// have the size it was laid out for, and later shapes cover earlier ones. WriteKeyroomArt at the
// end loads the two faces once, passes them by reference to the functions that write text, and
// saves the results, many of them halved by Shrunk. Sounds are mixed from timed layers into a
// buffer and then normalized. One random stream runs through the walls and several sounds, so
// adding, removing or reordering draws changes whatever is generated after them.
struct Fonts {
  FontFace bold;
  FontFace regular;
};

TextOptions Loud(float size, Color color, Color outline, float outlineWidth, float maxWidth,
                 Align align = Align::Center) {
  TextOptions o;
  o.size = size;
  o.color = color;
  o.outline = outlineWidth;
  o.outlineColor = outline;
  o.maxWidth = maxWidth;
  // One more than the outline, 3.5 for an outline of 2.5, and nothing when there is no outline.
  o.shadow = outlineWidth > 0 ? outlineWidth + 1 : 0;
  o.align = align;
  return o;
}

TextOptions Plain(float size, Color color, float maxWidth = 0, Align align = Align::Center) {
  TextOptions o;
  o.size = size;
  o.color = color;
  o.maxWidth = maxWidth;
  o.align = align;
  return o;
}

// A key: ring bow, shaft and two teeth, pointing right.
void KeyShape(Canvas& c, float cx, float cy, float s, Color color) {
  // With s as the scale, the bow's radius reaches cx - 0.16s and the shaft begins at cx - 0.2s, so
  // the two overlap instead of leaving a gap.
  c.Ring(cx - s * 0.42f, cy, s * 0.26f, s * 0.12f, color);
  c.Rect(cx - s * 0.2f, cy - s * 0.06f, s * 0.7f, s * 0.12f, color);
  // Both teeth start at the shaft's middle line and so join it. The second, longer one ends at cx
  // + 0.5s, flush with the shaft's tip.
  c.Rect(cx + s * 0.28f, cy, s * 0.08f, s * 0.22f, color);
  c.Rect(cx + s * 0.42f, cy, s * 0.08f, s * 0.3f, color);
}

void DownloadArrow(Canvas& c, float cx, float cy, float s, Color color) {
  // The shaft runs 0.05s past the base of the head to hide the joint. The whole arrow spans cy -
  // 0.55s to cy + 0.7s, so it hangs a little lower than its centre suggests.
  c.Rect(cx - s * 0.18f, cy - s * 0.55f, s * 0.36f, s * 0.6f, color);
  c.Polygon({{cx - s * 0.45f, cy}, {cx + s * 0.45f, cy}, {cx, cy + s * 0.5f}}, color);
  c.Rect(cx - s * 0.5f, cy + s * 0.58f, s, s * 0.12f, color);
}

// --- loot ads, 512x256: gifts that look like every other ad ---------------------------------

struct LootStyle {
  const char* headline;
  const char* offer;
  const char* small;
  // 0xRRGGBB values: the two ends of the background gradient, then the colour of the gift box and
  // of the first frame's border.
  unsigned top, bottom, accent;
  int icon;  // 0 key, 1 heart kit, 2 bullets
};

// `b` picks the second frame of a two-frame blink: white border, raised lid, a burst of light, and
// yellow offer and button. Whatever does not depend on it must stay in place, or it would jitter
// between frames.
void LootAd(Canvas& c, const Fonts& f, const LootStyle& s, bool b) {
  c.VerticalGradient(0, 256, Hex(s.top), Hex(s.bottom));
  const Color accent = Hex(s.accent);
  c.RoundRectOutline(0, 0, 512, 256, 12, 9, b ? Hex(0xFFFFFF) : accent);
  // The gift box on the left, its lid lifting on the second frame.
  const float lid = b ? -14 : 0;
  c.RoundRect(40, 120, 150, 100, 8, accent);
  c.Rect(105, 120, 20, 100, Hex(0xFFFFFF, 0.85f));
  // Closed, the lid covers y 96 to 126 and overlaps the box top at 120. Raised by 14 it ends at
  // 112, which opens a gap of 8 pixels.
  c.RoundRect(30, 96 + lid, 170, 30, 6, Mix(accent, Hex(0xFFFFFF), 0.3f));
  c.Rect(105, 96 + lid, 20, 30, Hex(0xFFFFFF, 0.9f));
  // The icon's position includes `lid`, so it rises together with the lid. An icon value outside 0
  // to 2 leaves the box without one.
  if (s.icon == 0) KeyShape(c, 115, 70 + lid, 90, Hex(0xFFD54F));
  if (s.icon == 1) c.Heart(115, 70 + lid, 60, Hex(0xFF5252));
  if (s.icon == 2)
    for (int i = 0; i < 3; ++i) c.RoundRect(85 + i * 22.0f, 40 + lid, 14, 50, 6, Hex(0xFFC107));
  // Drawn over the icon, but at 35% opacity so that the icon still shows through.
  if (b) c.Star(115, 70 + lid, 70, 30, 8, 0.2f, Hex(0xFFFFFF, 0.35f));
  // A width of 280 around x = 360 spans 220 to 500, to the right of the lid's edge at 200.
  c.TextCentered(f.bold, s.headline, 360, 62, Loud(46, Hex(0xFFFFFF), Hex(0x000000, 0.6f), 2.5f, 280));
  c.TextCentered(f.bold, s.offer, 360, 122, Loud(34, b ? Hex(0xFFEB3B) : Hex(0xFFFFFF), Hex(0x000000, 0.5f), 2, 280));
  // The button's centre is (360, 186), the same point its label is centred on; move the two
  // together.
  c.RoundRect(250, 160, 220, 52, 14, b ? Hex(0xFFEB3B) : Hex(0x00E676));
  c.TextCentered(f.bold, "PRESS  E", 360, 186, Loud(30, Hex(0x1B1B1B), Hex(0xFFFFFF, 0.4f), 1, 200));
  c.TextCentered(f.regular, s.small, 360, 234, Plain(15, Hex(0xFFFFFF, 0.8f), 300));
}

// --- download fakes -------------------------------------------------------------------------

// Floating words, 512x128, transparent around the letters.
void FakeText(Canvas& c, const Fonts& f, const char* words, unsigned color, bool b) {
  // The frames swap colours: first coloured words over white arrows, then larger white words over
  // coloured arrows on a dark plate.
  const Color col = Hex(color);
  if (b) c.RoundRect(6, 18, 500, 92, 20, Hex(0x000000, 0.35f));
  c.TextCentered(f.bold, words, 256, 60, Loud(b ? 66.0f : 60.0f, b ? Hex(0xFFFFFF) : col, Hex(0x000000), 4, 480));
  // Three small triangles pointing down, 40 pixels apart, from x = 200 to 310, which centres the
  // group at 255 on the 512-pixel canvas.
  for (int i = 0; i < 3; ++i)
    c.Polygon({{200.0f + i * 40, 100}, {230.0f + i * 40, 100}, {215.0f + i * 40, 122}}, b ? col : Hex(0xFFFFFF));
}

// --- interface and props --------------------------------------------------------------------

void KeyIcon(Canvas& c, bool lit) {
  c.Circle(64, 64, 60, lit ? Hex(0x3E2723, 0.85f) : Hex(0x000000, 0.5f));
  c.Ring(64, 64, 58, 4, lit ? Hex(0xFFD54F) : Hex(0x9E9E9E, 0.7f));
  KeyShape(c, 64, 64, 84, lit ? Hex(0xFFCA28) : Hex(0x757575, 0.8f));
  if (lit) c.Star(92, 34, 12, 4, 4, 0, Hex(0xFFFFFF, 0.9f));
}

// The breakable screen: a fake system alarm, 512x288.
void AlarmScreen(Canvas& c, const Fonts& f) {
  c.VerticalGradient(0, 288, Hex(0x0D47A1), Hex(0x002171));
  c.Rect(0, 0, 512, 34, Hex(0xC62828));
  c.Text(f.bold, "SYSTEM ALERT  -  Scanner 2000", 14, 24, Plain(18, Hex(0xFFFFFF), 0, Align::Left));
  c.Rect(470, 6, 30, 22, Hex(0xFFFFFF, 0.2f));
  c.Text(f.bold, "x", 478, 24, Plain(18, Hex(0xFFFFFF), 0, Align::Left));
  // The warning sign.
  c.Polygon({{90, 70}, {150, 180}, {30, 180}}, Hex(0xFFEB3B));
  c.Rect(85, 100, 10, 50, Hex(0x212121));
  c.Circle(90, 164, 6, Hex(0x212121));
  c.Text(f.bold, "1,337 VIRUSES FOUND!", 180, 96, Loud(30, Hex(0xFFFFFF), Hex(0x000000, 0.4f), 1, 320, Align::Left));
  c.Text(f.regular, "Your files are almost gone.", 180, 132, Plain(20, Hex(0xBBDEFB), 320, Align::Left));
  c.Text(f.regular, "Download the cleaner to keep them.", 180, 160, Plain(20, Hex(0xBBDEFB), 320, Align::Left));
  // Centred on (256, 233), where the label below is placed.
  c.RoundRect(120, 206, 272, 54, 10, Hex(0x43A047));
  c.TextCentered(f.bold, "CLEAN NOW (FREE*)", 256, 233, Loud(26, Hex(0xFFFFFF), Hex(0x1B5E20), 1, 250));
  c.Text(f.regular, "*19.99 a week", 400, 280, Plain(11, Hex(0xFFFFFF, 0.5f), 0, Align::Left));
}

// The wall of download buttons, 512x512, tiled across the landmark wall.
void DownloadWall(Canvas& c, const Fonts& f, RandomStream& r) {
  // Painted first, so this colour is what shows between the buttons.
  c.Fill(Hex(0x1A1A2E));
  const unsigned faces[] = {0x00C853, 0x2962FF, 0xFF6D00, 0xD50000, 0xAA00FF, 0x00B8D4};
  // "DOWNLOAD" fills two of the six slots, so it can come up by either index.
  const char* labels[] = {"DOWNLOAD", "DOWNLOAD NOW", "FREE DOWNLOAD", "START", "GET IT", "DOWNLOAD"};
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 2; ++col) {
      // Odd rows shift right by 14 pixels. The farthest button then ends at 10 + 252 + 14 + 226 =
      // 502 across and 8 + 7 * 63 + 50 = 499 down, so none crosses the 512-pixel edge and gets cut
      // where the picture repeats.
      const float x = 10 + col * 252.0f + (row % 2 ? 14 : 0), y = 8 + row * 63.0f;
      // Valid indexes are 0 to 5 here and for the labels below, with 6 as the exclusive bound;
      // change it along with the array lengths. Each button draws a face first and a label second.
      const unsigned face = faces[r.Int(0, 6)];
      const Color base = Hex(face);
      c.RoundRectGradient(x, y, 226, 50, 12, Mix(base, Hex(0xFFFFFF), 0.3f), Mix(base, Hex(0x000000), 0.25f));
      DownloadArrow(c, x + 24, y + 24, 26, Hex(0xFFFFFF));
      // The arrow occupies x + 11 to x + 37, and a label of 170 around x + 128 starts at x + 43,
      // so the two stay apart.
      c.TextCentered(f.bold, labels[r.Int(0, 6)], x + 128, y + 25, Loud(22, Hex(0xFFFFFF), Hex(0x000000, 0.5f), 1, 170));
    }
  }
}

// Expects a 256x256 canvas. Each 64-pixel cell keeps a 2-pixel margin, so the seam colour shows as
// 4-pixel lines, also where two copies meet. Four cells a side, an even number, keep the checker
// pattern alternating across copies.
void Tiles(Canvas& c, unsigned a, unsigned b, unsigned seam) {
  c.Fill(Hex(seam));
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      c.Rect(col * 64 + 2.0f, row * 64 + 2.0f, 60, 60, (row + col) % 2 ? Hex(a) : Hex(b));
}

void Panels(Canvas& c, unsigned face, unsigned seam, unsigned glow) {
  c.Fill(Hex(seam));
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 2; ++col) c.Rect(col * 128 + 3.0f, row * 128 + 3.0f, 122, 122, Hex(face));
  // Covers the horizontal seam, y 125 to 131, with one pixel to spare on both sides; the vertical
  // seam keeps its own colour.
  c.Rect(0, 124, 256, 8, Hex(glow, 0.8f));
}

void Stone(Canvas& c, RandomStream& r) {
  c.Fill(Hex(0x2B2B33));
  for (int row = 0; row < 8; ++row) {
    // Every other course moves by half a block, as in laid brickwork.
    const float offset = row % 2 ? 32 : 0;
    // Starting at -1 supplies the block cut by the left edge in shifted rows: it runs from -30 to
    // 30. In the unshifted rows that column lies wholly off the canvas, yet it still takes a tone
    // from the stream, so skipping it would alter the later random results.
    for (int col = -1; col < 4; ++col) {
      const float tone = r.Range(0.0f, 1.0f);
      c.Rect(col * 64 + offset + 2, row * 32 + 2.0f, 60, 28, Mix(Hex(0x3A3A45), Hex(0x545466), tone));
    }
  }
}

void Banner(Canvas& c, const Fonts& f, const char* word, unsigned cloth) {
  // Starts from zero alpha because the corners beside the pointed hem belong to neither polygon.
  c.Fill(Hex(0x000000, 0));
  c.Polygon({{0, 0}, {256, 0}, {256, 440}, {128, 512}, {0, 440}}, Hex(cloth));
  // The darker inner cloth stops 12 pixels short of the sides and 16 above the point, which leaves
  // a border in the plain colour. Both shapes begin at y = 0, so the top has no border.
  c.Polygon({{12, 0}, {244, 0}, {244, 432}, {128, 496}, {12, 432}}, Mix(Hex(cloth), Hex(0x000000), 0.25f));
  c.Ring(128, 150, 70, 10, Hex(0xFFD54F));
  c.Star(128, 150, 52, 22, 5, 0, Hex(0xFFD54F));
  c.TextCentered(f.bold, word, 128, 300, Loud(44, Hex(0xFFD54F), Hex(0x000000, 0.6f), 2, 220));
}

void Sign(Canvas& c, const Fonts& f, const char* line1, const char* line2, unsigned back, unsigned text) {
  c.RoundRect(0, 0, 512, 128, 18, Hex(back));
  c.RoundRectOutline(4, 4, 504, 120, 16, 5, Hex(text));
  // An empty second line moves the first to y = 64, the middle of the sign. `line2` is read here,
  // so pass "" rather than null for a sign with one line.
  c.TextCentered(f.bold, line1, 256, line2[0] ? 44.0f : 64.0f, Loud(52, Hex(text), Hex(0x000000, 0.5f), 1, 470));
  if (line2[0]) c.TextCentered(f.regular, line2, 256, 96, Plain(26, Hex(text), 470));
}

// A smaller copy, each pixel the average of the area it covers (alpha-weighted colours), so the
// pictures are drawn at one size and stored at a lighter one.
Canvas Shrunk(const Canvas& src, int width, int height) {
  Canvas out(width, height);
  const float sx = static_cast<float>(src.Width()) / width, sy = static_cast<float>(src.Height()) / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Source columns covered by this pixel, the end exclusive. At 512 to 384 the step is 1.33,
      // so pixels 0, 1 and 2 take columns 0, 1 and 2 to 3. Taking at least x0 + 1 keeps the range
      // from being empty when the step is below one.
      const int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
      const int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
      float r = 0, g = 0, b = 0, a = 0;
      int n = 0;
      for (int v = y0; v < y1 && v < src.Height(); ++v)
        for (int u = x0; u < x1 && u < src.Width(); ++u) {
          const Color c = src.At(u, v);
          // Weighting by alpha stops clear pixels from darkening the edges. One opaque white pixel
          // among three clear black ones gives r / a = 1 and a / n = 0.25: still white, a quarter
          // opaque. A plain average would give dark grey.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
          ++n;
        }
      // Prevents a division by zero below; a fully clear area leaves the output pixel as the new
      // canvas had it.
      if (n == 0 || a <= 0) continue;
      out.Rect(static_cast<float>(x), static_cast<float>(y), 1, 1, Color{r / a, g / a, b / a, a / n});
    }
  }
  return out;
}

// --- sounds ---------------------------------------------------------------------------------

Envelope Env(float attack, float decay, float release = 0.01f) { return {attack, decay, release}; }

// A loop of `bars` bars: a bass line, a chord pad and a lead in one mood.
SoundBuffer Music(RandomStream& r, float beat, int bars, const int* roots, bool minor, Wave lead, float leadVolume,
                  bool drums, float padVolume) {
  // The length in seconds: 4 bars at 0.42 s a beat make 6.72 s.
  SoundBuffer s(bars * 4 * beat, true);
  // Semitones above the root, eight steps ending on the octave; this is the minor scale and the
  // next one the major.
  const int scale[] = {0, 2, 3, 5, 7, 8, 10, 12};
  const int major[] = {0, 2, 4, 5, 7, 9, 11, 12};
  for (int bar = 0; bar < bars; ++bar) {
    const float at = bar * 4 * beat;
    // `roots` must hold four notes; longer pieces go round them again.
    const int root = roots[bar % 4];
    for (int e = 0; e < 4; ++e)
      s.Add(Tone{Wave::Triangle, at + e * beat, beat * 0.9f, NoteFrequency(root - 12), 0, 0.35f, 0.5f, 0, 6, Env(0.01f, 0.4f, 0.03f)});
    // A three-note chord held for the whole bar: root, minor or major third, and fifth.
    for (int n : {0, minor ? 3 : 4, 7})
      s.Add(Tone{Wave::Sine, at, 4 * beat, NoteFrequency(root + n), 0, padVolume, 0.5f, 0.004f, 4, Env(0.3f, 0, 0.3f)});
    // Eight half-beat slots for the lead. A skipped slot uses one random draw and a played one
    // two, so changing the threshold also changes the notes that follow.
    for (int e = 0; e < 8; ++e) {
      if (r.Unit() < 0.35f) continue;
      const int degree = r.Int(0, 8);
      // An octave above the root: root 57 in minor with degree 2 gives 57 + 12 + 3 = 72.
      const int note = root + 12 + (minor ? scale[degree] : major[degree]);
      s.Add(Tone{lead, at + e * beat / 2, beat / 2 * 0.9f, NoteFrequency(note), 0, leadVolume, 0.3f, 0.01f, 5, Env(0.005f, 0.3f, 0.02f)});
    }
    // Low thumps fall on beats 0 and 2, noise bursts on 1 and 3, and a short tick halfway through
    // each beat. The noises take their seeds from the stream, so switching drums on or off shifts
    // the later draws.
    if (drums)
      for (int b = 0; b < 4; ++b) {
        if (b % 2 == 0) s.Add(Tone{Wave::Sine, at + b * beat, 0.2f, 120, 40, 0.7f, 0.5f, 0, 6, Env(0.001f, 0.08f)});
        else s.Add(Noise{at + b * beat, 0.12f, 0.3f, 5000, 1200, false, static_cast<unsigned>(r.Next()), Env(0.001f, 0.04f)});
        s.Add(Noise{at + b * beat + beat / 2, 0.03f, 0.1f, 7000, 0, true, static_cast<unsigned>(r.Next()), Env(0.0005f, 0.01f)});
      }
  }
  // Done once all layers are in, so the volumes above only set their balance.
  s.Normalize(0.75f);
  return s;
}

SoundBuffer Door() {
  SoundBuffer s(1.4f);
  s.Add(Noise{0, 1.2f, 0.5f, 900, 300, false, 5, Env(0.05f, 0, 0.2f)});
  s.Add(Tone{Wave::Saw, 0, 1.2f, 70, 55, 0.25f, 0.5f, 0.02f, 9, Env(0.05f, 0, 0.2f)});
  // The thud begins at 1.15 s, just before the sliding layers end at 1.2, and finishes with the
  // buffer at 1.4.
  s.Add(Tone{Wave::Sine, 1.15f, 0.25f, 90, 45, 0.8f, 0.5f, 0, 6, Env(0.001f, 0.08f)});
  s.Normalize(0.8f);
  return s;
}

SoundBuffer Gift() {
  SoundBuffer s(0.9f);
  // A major chord climbing to its octave, with starts 0.09 s apart so that the notes ring over one
  // another.
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    s.Add(Tone{Wave::Square, i * 0.09f, 0.4f, NoteFrequency(notes[i]), 0, 0.25f, 0.25f, 0, 6, Env(0.003f, 0.2f, 0.05f)});
  s.Add(Noise{0, 0.6f, 0.15f, 9000, 3000, true, 9, Env(0.01f, 0.2f)});
  s.Normalize(0.8f);
  return s;
}

// The kiosk's chirps: a fake "download finished" jingle in three shapes.
SoundBuffer Chirp(RandomStream& r, int variant) {
  SoundBuffer s(1.0f);
  // Each variant is three semitones higher and one note longer. Variant 4 starts from 86 and plays
  // seven notes, the last ending at 0.84 s; beyond variant 5 the notes would outrun the one-second
  // buffer.
  const int base = 74 + variant * 3;
  for (int i = 0; i < 3 + variant; ++i)
    s.Add(Tone{Wave::Square, i * 0.12f, 0.12f, NoteFrequency(base + r.Int(-5, 8)), 0, 0.22f, 0.125f, 0, 6, Env(0.002f, 0.06f)});
  s.Add(FmTone{0.5f, 0.4f, NoteFrequency(base - 12), 3.5f, 4, 0.5f, 0.3f, Env(0.005f, 0.15f)});
  s.Normalize(0.7f);
  return s;
}

SoundBuffer Gate() {
  SoundBuffer s(2.2f);
  s.Add(Noise{0, 1.5f, 0.4f, 600, 2500, false, 13, Env(0.1f, 0, 0.1f)});
  s.Add(Tone{Wave::Saw, 0, 1.5f, 50, 80, 0.2f, 0.5f, 0.03f, 12, Env(0.1f, 0, 0.1f)});
  // The impact lands at 1.5 s, exactly when the two rising layers stop.
  s.Add(Tone{Wave::Sine, 1.5f, 0.6f, 70, 30, 1.0f, 0.5f, 0, 6, Env(0.001f, 0.2f)});
  s.Add(Noise{1.5f, 0.6f, 0.8f, 3000, 200, false, 17, Env(0.001f, 0.15f)});
  // The echo comes after every layer, so it repeats the whole mix, and before the final levelling,
  // because it changes the level.
  s.Echo(0.23f, 0.35f);
  s.Normalize(0.85f);
  return s;
}

// The hall's drone, 8 s that loop: low fifths that breathe, with a far bell.
SoundBuffer Drone(RandomStream& r, int variant) {
  SoundBuffer s(8, true);
  const int root = 38 + variant * 2;
  // Two swells, at 0 and 4 s, each 4.6 s long: the second fades in while the first fades out. The
  // second reaches 8.6 s, past the buffer's end, so its tail depends on the looping buffer.
  for (int i = 0; i < 2; ++i) {
    s.Add(Tone{Wave::Saw, i * 4.0f, 4.6f, NoteFrequency(root), 0, 0.12f, 0.5f, 0.006f, 0.3f, Env(1.5f, 0, 1.5f)});
    s.Add(Tone{Wave::Sine, i * 4.0f, 4.6f, NoteFrequency(root + 7), 0, 0.2f, 0.5f, 0.004f, 0.2f, Env(1.5f, 0, 1.5f)});
  }
  // Bell pitches are the root plus 36, 41 or 46. Braces evaluate left to right, so the start time
  // is drawn before the pitch.
  for (int i = 0; i < 3 + variant; ++i)
    s.Add(FmTone{r.Range(0.5f, 7), 3.5f, NoteFrequency(root + 36 + r.Int(0, 3) * 5), 1.4f, 3, 0.2f, 0.12f, Env(0.002f, 1.2f, 0.5f)});
  s.Echo(0.4f, 0.4f);
  s.Normalize(0.6f);
  return s;
}

}  // namespace

std::vector<std::string> WriteKeyroomArt(const std::string& assetsDir, const std::string& boldFontPath,
                                         const std::string& regularFontPath, unsigned seed) {
  namespace fs = std::filesystem;
  Fonts f;
  if (!f.bold.Load(boldFontPath)) std::fprintf(stderr, "assetgen: missing font %s\n", boldFontPath.c_str());
  // Without the regular face, small text uses the bold file instead.
  if (!f.regular.Load(regularFontPath)) f.regular.Load(boldFontPath);
  std::vector<std::string> written;
  // `name` includes its subfolder, which is created on demand; the list keeps the path relative to
  // the assets folder.
  auto save = [&](const Canvas& c, const std::string& name) {
    const fs::path path = fs::path(assetsDir) / "textures" / name;
    fs::create_directories(path.parent_path());
    if (!c.SavePng(path.string())) std::fprintf(stderr, "assetgen: cannot write %s\n", path.string().c_str());
    written.push_back("textures/" + name);
  };
  auto saveSound = [&](const SoundBuffer& s, const std::string& name) {
    const fs::path path = fs::path(assetsDir) / "sounds" / name;
    fs::create_directories(path.parent_path());
    if (s.SaveOgg(path.string(), 1)) written.push_back("sounds/" + name);
  };
  // Mixing in a constant gives this stream a different start from one seeded with the bare `seed`.
  // Its users, in order, are the download wall, the stone, the three tunes, the chirps and the
  // drone.
  RandomStream r(seed ^ 0x4B4559u);

  const LootStyle loot[] = {
      {"FREE KEY!", "You are visitor #1,000,000", "Keys expire in 00:59. No purchase necessary*", 0x6A1B9A, 0x311B92, 0xFFB300, 0},
      {"MYSTERY BOX", "A KEY inside! 100%!", "Winning not guaranteed. Box may contain key.", 0x00838F, 0x004D40, 0xFF4081, 0},
      {"CLAIM YOUR KEY", "Only 3 left in stock!", "Offer for humans only. Robots pay double.", 0xC62828, 0x4A148C, 0x00E5FF, 0},
      {"KEY OF THE DAY", "Unlocks EVERYTHING*", "*Unlocks one door. Terms apply.", 0x2E7D32, 0x1B5E20, 0xFFEB3B, 0},
      {"FREE HEALTH", "Download more HP!", "Side effects: feeling better.", 0xAD1457, 0x4A148C, 0x76FF03, 1},
  };
  // Matches `loot` by index; both need as many entries as the loop below counts.
  const char* lootNames[] = {"loot_key_1", "loot_key_2", "loot_key_3", "loot_key_4", "loot_health"};
  for (int i = 0; i < 5; ++i)
    for (bool b : {false, true}) {
      Canvas c(512, 256);
      LootAd(c, f, loot[i], b);
      save(Shrunk(c, 256, 128), std::string("keyroom/") + lootNames[i] + (b ? "_b.png" : "_a.png"));
    }

  // The room's download buttons wear the ads' own download pictures; these are the words that
  // float after the player.
  struct Fake {
    const char* name;
    const char* words;
    unsigned color;
  };
  const Fake fakes[] = {{"now", "DOWNLOAD NOW", 0x00C853},
                        {"secure", "SECURE DOWNLOAD", 0x2962FF},
                        {"fast", "FAST DOWNLOAD", 0xFF6D00},
                        {"plain", "DOWNLOAD", 0xD50000}};
  for (const Fake& k : fakes)
    for (bool b : {false, true}) {
      Canvas text(512, 128);
      FakeText(text, f, k.words, k.color, b);
      save(Shrunk(text, 256, 64), std::string("keyroom/fake_txt_") + k.name + (b ? "_b.png" : "_a.png"));
    }

  for (bool lit : {false, true}) {
    Canvas c(128, 128);
    KeyIcon(c, lit);
    save(c, lit ? "keyroom/key_on.png" : "keyroom/key_off.png");
  }
  {
    Canvas c(512, 288);
    AlarmScreen(c, f);
    // Both sides shrink to three quarters, which keeps the proportions.
    save(Shrunk(c, 384, 216), "keyroom/alarm_screen.png");
  }
  {
    Canvas c(512, 512);
    DownloadWall(c, f, r);
    save(Shrunk(c, 256, 256), "keyroom/download_wall.png");
  }
  {
    Canvas c(256, 256);
    Tiles(c, 0x263238, 0x37474F, 0x00E5FF);
    save(c, "keyroom/floor.png");
    Canvas w(256, 256);
    Panels(w, 0x4A4A78, 0x1E1E2C, 0xFF00C8);
    save(w, "keyroom/wall.png");
  }
  {
    Canvas c(512, 128);
    Sign(c, f, "EXIT", "bring 4 keys", 0x1B5E20, 0xB9F6CA);
    save(Shrunk(c, 256, 64), "keyroom/exit_sign.png");
    Canvas k(512, 128);
    Sign(k, f, "FIND 4 KEYS", "they are in the gift ads - press E", 0x4A148C, 0xFFD54F);
    save(Shrunk(k, 256, 64), "keyroom/keys_sign.png");
  }

  {
    Canvas c(256, 256);
    Stone(c, r);
    save(c, "hall/stone.png");
    Canvas fl(256, 256);
    Tiles(fl, 0x3E2723, 0x4E342E, 0x1B1B1B);
    save(fl, "hall/floor.png");
    Canvas b1(256, 512);
    Banner(b1, f, "PATIENCE", 0x7F0000);
    save(Shrunk(b1, 128, 256), "hall/banner_patience.png");
    Canvas b2(256, 512);
    Banner(b2, f, "OBEY", 0x1A237E);
    save(Shrunk(b2, 128, 256), "hall/banner_obey.png");
    Canvas s(512, 128);
    Sign(s, f, "BOSS  ->", "the last door", 0x212121, 0xFF5252);
    save(Shrunk(s, 256, 64), "hall/boss_sign.png");
    Canvas g(512, 128);
    Sign(g, f, "DO NOT STOP", "keep walking", 0x3E2723, 0xFFCC80);
    save(Shrunk(g, 256, 64), "hall/walk_sign.png");
  }

  // One root per bar for Music, four in each as it requires.
  const int happy[] = {60, 65, 67, 65};
  const int tense[] = {57, 53, 55, 52};
  const int dreamy[] = {62, 58, 60, 57};
  saveSound(Music(r, 0.42f, 4, happy, false, Wave::Square, 0.12f, true, 0.06f), "keyroom/music_1.ogg");
  saveSound(Music(r, 0.36f, 4, tense, true, Wave::Saw, 0.1f, true, 0.05f), "keyroom/music_2.ogg");
  saveSound(Music(r, 0.6f, 4, dreamy, true, Wave::Triangle, 0.16f, false, 0.09f), "keyroom/music_3.ogg");
  // The door, gift and gate sounds use fixed noise seeds and take nothing from the stream, so they
  // can move without affecting the others.
  saveSound(Door(), "keyroom/door.ogg");
  saveSound(Gift(), "keyroom/gift.ogg");
  for (int v = 0; v < 5; ++v) saveSound(Chirp(r, v), "keyroom/chirp_" + std::to_string(v + 1) + ".ogg");
  saveSound(Gate(), "hall/gate.ogg");
  saveSound(Drone(r, 0), "hall/drone.ogg");
  return written;
}

}  // namespace zarnik::assetgen
