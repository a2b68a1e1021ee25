// The story rooms' pictures, sounds and music.
#include "story_art.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "canvas.h"
#include "font_face.h"
#include "random_stream.h"
#include "synth.h"

namespace zarnik::assetgen {
namespace {

// Paints the textures, signs and posters of textures/story and synthesises the effects and looping
// tunes of sounds/story. A picture passes through the `picture` helper of WriteStoryArt: a painter
// fills a canvas, Halved shrinks it, and the result is saved as PNG. The sounds pass through
// `sound` and share one RandomStream in a fixed order, so a change in how many numbers one of them
// draws alters those after it. The fonts are loaded before the first painter runs, because the
// lettering reads them through Fonts. The run's seed reaches the party door, the TV static and the
// sounds; the other painters use constant grain seeds or none.
struct Fonts {
  FontFace bold;
  FontFace regular;
};

// The shadow follows the outline: a width of 2 gives a shadow of 3, and a width of 0 turns both
// off, which small dark lettering on a light ground uses.
TextOptions Big(float size, Color color, Color outline = Hex(0x000000, 0.6f), float width = 2, float maxWidth = 0) {
  TextOptions o;
  o.size = size;
  o.color = color;
  o.outline = width;
  o.outlineColor = outline;
  o.shadow = width > 0 ? width + 1 : 0;
  o.maxWidth = maxWidth;
  return o;
}

// --- walls and floors, 256x256, tiling --------------------------------------------------------

void LabWall(Canvas& c) {
  c.Fill(Hex(0xE3E8EA));
  // Two panels of 122 pixels in columns of 128 leave 3 pixels free on both sides. The joint
  // between them is 6 pixels wide, and so is the one formed where two tiles meet (3 + 3).
  for (int col = 0; col < 2; ++col) {
    const float x = static_cast<float>(col) * 128;
    c.Rect(x + 3, 3, 122, 250, Hex(0xF1F4F5));
    c.Rect(x + 3, 3, 122, 6, Hex(0xFFFFFF, 0.6f));
    c.Circle(x + 12, 14, 3, Hex(0x9AA5AA));
    c.Circle(x + 116, 14, 3, Hex(0x9AA5AA));
  }
  // Drawn after the panels and across the full width, so the band hides the joints and runs on
  // unbroken into the neighbouring tile.
  c.Rect(0, 150, 256, 22, Hex(0x19A7A0));  // the training room's teal band
  c.Rect(0, 176, 256, 5, Hex(0x0E6F6A));
  c.Grain(0.015f, 31);
}

void LabFloor(Canvas& c) {
  c.Fill(Hex(0xB9C2C6));
  // Squares of 62 in cells of 64 leave joints of 2 pixels. The number of cells per side must stay
  // even, or two squares of the same shade would meet at the tile's edge.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      c.Rect(static_cast<float>(col) * 64 + 1, static_cast<float>(row) * 64 + 1, 62, 62,
             (row + col) % 2 ? Hex(0xD5DCDF) : Hex(0xC7CFD3));
  c.Grain(0.02f, 37);
}

void BrickWall(Canvas& c, Color brick, Color mortar) {
  c.Fill(mortar);
  for (int row = 0; row < 8; ++row) {
    const float y = static_cast<float>(row) * 32;
    const float offset = row % 2 ? 32 : 0;
    // Odd rows shift by half a brick, so one brick straddles the tile's edge. Column -1 draws its
    // right half at x -30 to 30 and column 3 its left half at 226 to 286; without column -1 the
    // left edge would show bare mortar.
    for (int col = -1; col < 5; ++col) {
      // Both halves of the straddling brick need one shade. Columns -1 and 3 differ by 4, which
      // adds 12 to the sum and leaves the remainder by 4 unchanged: in row 1 the sums are 13 and
      // 25, both giving 1. The 11 keeps the sum from going negative at column -1, where % would
      // give a negative remainder.
      const float tone = 0.85f + 0.08f * static_cast<float>((row * 5 + col * 3 + 11) % 4);
      c.Rect(static_cast<float>(col) * 64 + offset + 2, y + 2, 60, 28, Mix(Hex(0x000000), brick, tone));
    }
  }
  c.Grain(0.04f, 41);
}

void Asphalt(Canvas& c) {
  c.Fill(Hex(0x2B2A30));
  c.Grain(0.08f, 43);
  // The yellow dash is split over the tile's top and bottom: the two pieces of 100 join into one
  // dash of 200 when tiles repeat, with a gap of 56 between dashes. It is painted after the grain,
  // so the paint stays even.
  c.Rect(120, 0, 16, 100, Hex(0xF4C430));
  c.Rect(120, 156, 16, 100, Hex(0xF4C430));
}

void Corrugated(Canvas& c) {
  c.Fill(Hex(0xB4683A));
  // A ridge every 16 pixels fits 16 times into 256, so the ribs continue across tiles. The dark
  // line starts at 7 and covers the last pixel of the light strip, which gives the ridge a hard
  // shadow edge.
  for (int x = 0; x < 256; x += 16) {
    c.Rect(static_cast<float>(x), 0, 8, 256, Hex(0xC97C49));
    c.Rect(static_cast<float>(x) + 7, 0, 2, 256, Hex(0x7A4526));
  }
  c.Rect(0, 0, 256, 10, Hex(0x5C3A22));
  c.Grain(0.05f, 47);
}

void Concrete(Canvas& c) {
  c.Fill(Hex(0x8C8A84));
  c.Grain(0.07f, 53);
  // The joints cross in the middle of the tile, not at its edge, so a repeated slab is 256 pixels
  // wide and is centred on the corner where four tiles meet.
  c.Line(0, 128, 256, 128, 2, Hex(0x5E5D58));
  c.Line(128, 0, 128, 256, 2, Hex(0x5E5D58));
  c.Line(30, 40, 90, 70, 1.5f, Hex(0x6A6964, 0.7f));
}

void Wallpaper(Canvas& c) {
  c.Fill(Hex(0x16324F));
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      // Odd rows move by 32, half the pitch of 64, to stagger the rings. Four rows make two full
      // pairs, so the stagger carries on into the tile above and below.
      const float cx = static_cast<float>(col) * 64 + (row % 2 ? 32 : 0) + 16;
      const float cy = static_cast<float>(row) * 64 + 32;
      c.Ring(cx, cy, 20, 5, Hex(0xE0A030));
      c.Circle(cx, cy, 7, Hex(0x2E8B8B));
    }
  c.Grain(0.03f, 59);
}

void Carpet(Canvas& c) {
  c.Fill(Hex(0x5B1F2E));
  c.Checker(32, Hex(0x6E2838));
  c.Grain(0.06f, 61);
}

// A sliding door panel with warning stripes at its foot.
void DoorPanel(Canvas& c, Color face) {
  c.Fill(face);
  // The raised face ends at y 216 (16 + 200), exactly where the warning stripes begin.
  c.Rect(16, 16, 224, 200, Mix(face, Hex(0xFFFFFF), 0.12f));
  c.Rect(108, 60, 40, 90, Hex(0x0B1A22, 0.85f));  // the window
  c.Rect(112, 64, 32, 82, Hex(0x7FD3FF, 0.5f));
  Canvas stripes(256, 40);
  // The stripes are 16 wide, repeat every 32 and lean 40 to the right over a height of 40, so they
  // run at 45 degrees. Because of the lean the loop must begin left of the canvas: stripe -1 has
  // its foot at -32 to -16 but its top at 8 to 24, and the corner would be empty without it.
  for (int i = -2; i < 12; ++i)
    c.Polygon({{static_cast<float>(i) * 32, 256}, {static_cast<float>(i) * 32 + 16, 256},
               {static_cast<float>(i) * 32 + 56, 216}, {static_cast<float>(i) * 32 + 40, 216}},
              Hex(0xF4C430));
  c.Grain(0.02f, 67);
}

// --- signs and props -----------------------------------------------------------------------

void Sign(Canvas& c, const Fonts& f, Color back, Color rim, Color ink, const std::string& a, const std::string& b) {
  // Sizes and positions are fractions of the canvas, so a sign of another shape keeps its layout.
  // At 512x128 a lone line is about 54 pixels high; with a second line the title drops to about 38
  // and moves up to make room for 26 below it.
  const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  c.Fill(rim);
  c.RoundRect(8, 8, w - 16, h - 16, 14, back);
  if (b.empty()) {
    c.TextCentered(f.bold, a, w / 2, h / 2, Big(h * 0.42f, ink, Hex(0x000000, 0.35f), 2, w - 40));
  } else {
    c.TextCentered(f.bold, a, w / 2, h * 0.36f, Big(h * 0.3f, ink, Hex(0x000000, 0.35f), 2, w - 40));
    c.TextCentered(f.bold, b, w / 2, h * 0.72f, Big(h * 0.2f, ink, Hex(0x000000, 0.3f), 1, w - 40));
  }
}

void ExitSign(Canvas& c, const Fonts& f) {
  c.Fill(Hex(0x0B5D1E));
  c.RoundRect(6, 6, 500, 116, 10, Hex(0x14A83B));
  c.TextCentered(f.bold, "EXIT", 190, 64, Big(78, Hex(0xFFFFFF), Hex(0x064514), 3));
  // An arrow to the right, symmetrical about y 64, the line on which the word is centred. Like the
  // rest of this sign it uses fixed coordinates for a 512x128 canvas.
  c.Polygon({{360, 40}, {420, 40}, {420, 18}, {478, 64}, {420, 110}, {420, 88}, {360, 88}}, Hex(0xFFFFFF));
}

void RobotFace(Canvas& c) {
  c.Fill(Hex(0x0E1A20));
  c.RoundRect(10, 10, 236, 236, 30, Hex(0x13323B));
  c.RoundRect(48, 78, 56, 40, 12, Hex(0x41F2E0));
  c.RoundRect(152, 78, 56, 40, 12, Hex(0x41F2E0));
  // The mouth is a row of seven bars whose heights cycle through 10, 18 and 26, like a level
  // meter.
  for (int i = 0; i < 7; ++i) c.Rect(62 + static_cast<float>(i) * 19, 168, 12, static_cast<float>(10 + (i % 3) * 8), Hex(0x41F2E0));
  c.Grain(0.02f, 71);
}

void ElevatorDoor(Canvas& c, const Fonts& f) {
  c.VerticalGradient(0, 512, Hex(0xC9CED2), Hex(0x8D959B));
  c.Rect(126, 0, 4, 512, Hex(0x4A5055));
  c.RoundRect(96, 30, 64, 44, 8, Hex(0x111111));
  c.Polygon({{128, 38}, {146, 62}, {110, 62}}, Hex(0xFF9A1F));
  c.TextCentered(f.bold, "TRAINING LIFT", 128, 470, Big(22, Hex(0x2A2F33), Hex(0x000000, 0), 0, 220));
  c.Grain(0.015f, 73);
}

void LiftPanel(Canvas& c, const Fonts& f) {
  c.Fill(Hex(0x30363B));
  c.RoundRect(8, 8, 112, 240, 10, Hex(0x50585E));
  c.Circle(64, 70, 26, Hex(0xFFB300));
  c.TextCentered(f.bold, "USE", 64, 70, Big(20, Hex(0x2A1A00), Hex(0x000000, 0), 0));
  c.TextCentered(f.bold, "[E]", 64, 130, Big(28, Hex(0xFFFFFF)));
  c.Circle(64, 190, 16, Hex(0x8D959B));
}

void Poster(Canvas& c, const Fonts& f, Color top, Color bottom, const std::string& a, const std::string& b,
            const std::string& small) {
  const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  c.VerticalGradient(0, h, top, bottom);
  // The star comes before the lettering, so a long title may run over it and stay readable.
  c.Star(w * 0.8f, h * 0.22f, h * 0.16f, h * 0.09f, 14, 0.1f, Hex(0xFFEB3B));
  c.TextCentered(f.bold, a, w / 2, h * 0.42f, Big(h * 0.17f, Hex(0xFFFFFF), Hex(0x000000, 0.7f), 3, w - 30));
  c.TextCentered(f.bold, b, w / 2, h * 0.62f, Big(h * 0.11f, Hex(0xFFEB3B), Hex(0x000000, 0.7f), 2, w - 30));
  TextOptions tiny;
  tiny.size = h * 0.05f;
  tiny.color = Hex(0xFFFFFF, 0.8f);
  tiny.maxWidth = w - 20;
  c.TextCentered(f.regular, small, w / 2, h * 0.9f, tiny);
  // The rim goes on last to keep a clean edge over whatever the star or text has put there.
  c.RoundRectOutline(2, 2, w - 4, h - 4, 8, 6, Hex(0xFFFFFF, 0.9f));
}

void PartyDoor(Canvas& c, const Fonts& f, unsigned seed) {
  c.VerticalGradient(0, 512, Hex(0xFF2E97), Hex(0x6A00F4));
  // The confetti has a stream of its own, so its pattern does not depend on how many numbers the
  // sounds draw.
  RandomStream r(seed);
  const unsigned colours[] = {0xFFEB3B, 0x00E5FF, 0x76FF03, 0xFFFFFF, 0xFF9100};
  // The ranges stop short of the canvas by at least the size of a piece: x stays below 250 for a
  // width of 6, y below 500 for a height of 10. Int excludes its upper bound, so the 5 must match
  // the number of colours.
  for (int i = 0; i < 120; ++i)
    c.Rect(r.Range(0, 250), r.Range(0, 500), 6, 10, Hex(colours[r.Int(0, 5)]));
  c.TextCentered(f.bold, "PARTY", 128, 200, Big(64, Hex(0xFFFFFF), Hex(0x3A0070), 4));
  c.TextCentered(f.bold, "ZONE", 128, 270, Big(64, Hex(0xFFEB3B), Hex(0x3A0070), 4));
  c.TextCentered(f.bold, "free cake*", 128, 360, Big(30, Hex(0xFFFFFF), Hex(0x3A0070), 2));
  c.TextCentered(f.regular, "*cake is an ad", 128, 470, Big(18, Hex(0xFFFFFF, 0.8f), Hex(0x000000, 0), 0));
}

void PartyPanel(Canvas& c, const Fonts& f) {
  c.Fill(Hex(0x000000, 0.0f));
  // Sixteen rays at steps of 22.5 degrees in alternating colours. A length of 600 carries the
  // level ones past the sides, which lie 512 from the centre. The rays come first so that the text
  // stays on top.
  for (int i = 0; i < 16; ++i) {
    const float a = static_cast<float>(i) / 16 * 6.2831853f;
    c.Line(512, 128, 512 + std::cos(a) * 600, 128 + std::sin(a) * 600, 30, Hex(i % 2 ? 0xFF2E97 : 0xFFEB3B, 0.35f));
  }
  c.TextCentered(f.bold, "PARTY!!!", 512, 110, Big(120, Hex(0xFFFFFF), Hex(0x6A00F4), 6));
  c.TextCentered(f.bold, "You survived the ads. Have some music.", 512, 200, Big(34, Hex(0xFFEB3B), Hex(0x000000, 0.7f), 2));
}

void TvStatic(Canvas& c, unsigned seed) {
  c.Fill(Hex(0x777777));
  // Noise first, then the scan lines over it, so the lines darken the noise and are not broken up
  // by it.
  c.Grain(0.45f, seed);
  c.HorizontalStripes(8, 0.25f, Hex(0x000000, 0.25f));
}

// Half the size, each pixel the average of four: the pictures stay small on disk.
Canvas Halved(const Canvas& c) {
  // Integer division drops a last odd row or column, so callers should pass even sizes. The target
  // starts clear because fully clear blocks are skipped below and must stay clear.
  Canvas out(c.Width() / 2, c.Height() / 2, Hex(0x000000, 0.0f));
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      Color sum{0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        // k runs through the block's four pixels: k % 2 is the column and k / 2 the row.
        const Color p = c.At(2 * x + k % 2, 2 * y + k / 2);
        // Colours are weighted by their alpha, so a clear pixel's hidden colour does not bleed
        // into the edge. One opaque red pixel and three clear ones give full red at alpha 0.25,
        // where a plain average would give a dark red.
        sum.r += p.r * p.a; sum.g += p.g * p.a; sum.b += p.b * p.a; sum.a += p.a;
      }
      // A fully clear block has no colour to average, and the division below would be by zero.
      if (sum.a <= 0) continue;
      out.Rect(static_cast<float>(x), static_cast<float>(y), 1, 1, Color{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / 4});
    }
  return out;
}

}  // namespace

namespace {

// --- sounds --------------------------------------------------------------------------------

Envelope Env(float attack, float decay, float release = 0.01f) { return {attack, decay, release}; }

// A low rumble runs for 0.9 seconds under a short bright burst at the start, and a falling thud at
// 0.85 marks the stop. The thud ends at 1.05, inside the buffer's 1.1 seconds.
SoundBuffer DoorSlide(RandomStream& r) {
  SoundBuffer s(1.1f);
  s.Add(Noise{0, 0.9f, 0.5f, 900, 300, false, static_cast<unsigned>(r.Next()), Env(0.1f, 0.5f, 0.2f)});
  s.Add(Noise{0, 0.15f, 0.5f, 5000, 1000, true, static_cast<unsigned>(r.Next()), Env(0.001f, 0.06f)});
  s.Add(Tone{Wave::Sine, 0.85f, 0.2f, 90, 60, 0.8f, 0.5f, 0, 6, Env(0.002f, 0.08f)});
  s.Normalize(0.8f);
  return s;
}

// Two bell notes, the second five semitones lower (84, then 79) and begun while the first still
// rings, over a soft low rumble that ends at 2.4 of the 2.5 seconds.
SoundBuffer LiftDing(RandomStream& r) {
  SoundBuffer s(2.5f);
  s.Add(FmTone{0, 1.5f, NoteFrequency(84), 3.5f, 2.5f, 0.2f, 0.5f, Env(0.002f, 0.6f)});
  s.Add(FmTone{0.35f, 1.8f, NoteFrequency(79), 3.5f, 2.5f, 0.2f, 0.5f, Env(0.002f, 0.7f)});
  s.Add(Noise{0.2f, 2.2f, 0.12f, 250, 0, false, static_cast<unsigned>(r.Next()), Env(0.3f, 0, 0.4f)});
  s.Normalize(0.7f);
  return s;
}

// A loop of `bars` bars in one mood: chords over a root progression, a bass, a lead and drums.
struct Mood {
  // The table of tunes in WriteStoryArt fills these fields by position, so a field added or moved
  // here means changing its rows too.
  float bpm;
  int key;                  // midi note of the key's root
  bool minor;
  // Track walks through these four again and again. Values from 0 to 6 name the degrees of one
  // octave.
  int progression[4];       // scale degrees of the bars' chords, 0-based
  Wave lead;
  float leadVolume;
  // Track compares this with 0.2, 0.4, 0.5 and 0.8 to thicken the bass and the drums, and also
  // scales the kick and snare by it. The upper limits are strict: a tune at exactly 0.5 keeps the
  // plain bass, one at exactly 0.8 the sparse kick.
  float drive;              // 0 no drums .. 1 busy drums
  float density;            // how often the lead plays
  bool pad;                 // long held chords under everything
};

// Builds the tune bar by bar in layers: pad, bass, lead, drums. `bars` should be a multiple of 4,
// so that the progression is complete when the loop starts over. `r` is advanced by the lead and
// the drums, so the same mood gives another melody on the next call.
SoundBuffer Track(RandomStream& r, const Mood& m, int bars) {
  const float beat = 60.0f / m.bpm;
  // The buffer is a whole number of bars long, which keeps the beat steady over the loop point: 8
  // bars at 96 beats a minute are 32 beats of 0.625 seconds, or 20 seconds.
  SoundBuffer s(static_cast<float>(bars) * 4 * beat, true);
  const int major[] = {0, 2, 4, 5, 7, 9, 11};
  const int minor[] = {0, 2, 3, 5, 7, 8, 10};
  const int* scale = m.minor ? minor : major;
  // Turns a scale degree into a note number, going up an octave from degree 7. It adds one octave
  // at most, so it holds for 0 to 13; the chords reach 10 and the lead 8. In a minor key on 45,
  // degree 5 is 45 + 8 = 53 and degree 9 is 45 + 3 + 12 = 60.
  auto degree = [&](int d) { return m.key + scale[((d % 7) + 7) % 7] + 12 * (d >= 7 ? 1 : 0); };
  for (int bar = 0; bar < bars; ++bar) {
    const float at = static_cast<float>(bar) * 4 * beat;
    const int d = m.progression[bar % 4];
    // Every other degree stacked up makes a triad that stays in the key, major or minor as the
    // scale has it. Degree 5 of the minor key on 45 gives 53, 57 and 60, an F major chord.
    const int chord[3] = {degree(d), degree(d + 2), degree(d + 4)};
    if (m.pad)
      for (int n : chord)
        s.Add(Tone{Wave::Triangle, at, 4 * beat, NoteFrequency(n), 0, 0.1f, 0.5f, 0.004f, 4, Env(0.4f, 0, 0.4f)});
    for (int e = 0; e < 8; ++e) {
      // The bass plays the chord's root two octaves down; in driven tunes the off-beat eighths
      // jump up one octave.
      const int note = chord[0] - 24 + (m.drive > 0.5f && e % 2 ? 12 : 0);
      // Calm tunes keep just eighths 0 and 4, the first and third beat of the bar.
      if (m.drive < 0.2f && e % 4) continue;
      s.Add(Tone{Wave::Saw, at + static_cast<float>(e) * beat / 2, beat / 2 * 0.9f, NoteFrequency(note), 0, 0.18f, 0.5f, 0, 6, Env(0.004f, 0.2f, 0.02f)});
    }
    for (int q = 0; q < 8; ++q) {
      // A rest draws one number and a played note two, so changing the density also changes which
      // notes follow, not merely how many there are.
      if (r.Unit() > m.density) continue;
      // Picks from nine degrees of the key, not from the chord, and lifts them an octave above the
      // chords' register. The lead therefore ranges from 12 to 26 semitones above the key's root.
      const int note = degree(r.Int(0, 9)) + 12;
      s.Add(Tone{m.lead, at + static_cast<float>(q) * beat / 2, beat / 2 * 0.95f, NoteFrequency(note), 0, m.leadVolume, 0.3f, 0.01f, 5, Env(0.01f, 0.3f, 0.03f)});
    }
    // Ends the bar for tunes without drums; a layer that they should have too must be added above
    // this line.
    if (m.drive <= 0) continue;
    for (int b = 0; b < 4; ++b) {
      const float t = at + static_cast<float>(b) * beat;
      // The kick falls on beats one and three, and on all four once the drive exceeds 0.8.
      if (b % 2 == 0 || m.drive > 0.8f) s.Add(Tone{Wave::Sine, t, 0.2f, 120, 40, 0.7f * m.drive, 0.5f, 0, 6, Env(0.001f, 0.08f)});
      // The snare answers on beats two and four, and grows louder with the drive like the kick.
      if (b % 2 == 1) s.Add(Noise{t, 0.15f, 0.3f * m.drive, 5000, 1500, false, static_cast<unsigned>(r.Next()), Env(0.001f, 0.05f)});
      // Hats on the beat and halfway to the next; their volume is fixed, so the drive decides just
      // whether they play.
      if (m.drive > 0.4f)
        for (int h = 0; h < 2; ++h)
          s.Add(Noise{t + static_cast<float>(h) * beat / 2, 0.04f, 0.1f, 7000, 0, true, static_cast<unsigned>(r.Next()), Env(0.0005f, 0.012f)});
    }
  }
  s.Normalize(0.75f);
  return s;
}

// Low tones and filtered noise held over the whole loop. At 55 and 110 Hz the tones make 440 and
// 880 whole cycles in eight seconds, which suits a seamless repeat. Four soft blips climb in steps
// of three semitones, and the last, at 6.5, ends well before the loop does.
SoundBuffer RoomHum(RandomStream& r) {
  SoundBuffer s(8, true);
  s.Add(Tone{Wave::Sine, 0, 8, 55, 0, 0.3f, 0.5f, 0.002f, 0.25f, Env(0.01f, 0, 0.01f)});
  s.Add(Tone{Wave::Sine, 0, 8, 110, 0, 0.12f, 0.5f, 0.003f, 0.5f, Env(0.01f, 0, 0.01f)});
  s.Add(Noise{0, 8, 0.12f, 400, 0, false, static_cast<unsigned>(r.Next()), Env(0.01f, 0, 0.01f)});
  for (int i = 0; i < 4; ++i)
    s.Add(FmTone{static_cast<float>(i) * 2 + 0.5f, 0.6f, NoteFrequency(72 + i * 3), 2, 1.2f, 0.1f, 0.08f, Env(0.02f, 0.3f)});
  s.Normalize(0.5f);
  return s;
}

}  // namespace

// Creates both folders, then writes the pictures and after them the sounds. The returned names are
// relative to `assetsDir`, with forward slashes.
std::vector<std::string> WriteStoryArt(const std::string& assetsDir, const std::string& boldFontPath,
                                       const std::string& regularFontPath, unsigned seed) {
  namespace fs = std::filesystem;
  Fonts f;
  if (!f.bold.Load(boldFontPath)) std::fprintf(stderr, "assetgen: missing font %s; story pictures get no text\n", boldFontPath.c_str());
  // The regular face serves the small print of the posters and the party door, so the bold one can
  // stand in for it.
  if (!f.regular.Load(regularFontPath)) f.regular.Load(boldFontPath);
  std::vector<std::string> written;
  const fs::path textures = fs::path(assetsDir) / "textures" / "story";
  const fs::path sounds = fs::path(assetsDir) / "sounds" / "story";
  fs::create_directories(textures);
  fs::create_directories(sounds);
  // Drawn at twice the size they are saved at.
  auto picture = [&](int w, int h, const std::string& name, const std::function<void(Canvas&)>& paint) {
    // `w` and `h` are the painting size, which the painters' coordinates rely on: a 512x128 sign
    // is saved as 256x64.
    Canvas c(w, h, Hex(0x000000));
    paint(c);
    if (!Halved(c).SavePng((textures / name).string())) std::fprintf(stderr, "assetgen: cannot write %s\n", name.c_str());
    written.push_back("textures/story/" + name);
  };
  auto sound = [&](const SoundBuffer& b, const std::string& name) {
    // A name enters the list once its file has been saved.
    if (b.SaveOgg((sounds / name).string(), 1)) written.push_back("sounds/story/" + name);
  };

  picture(256, 256, "lab_wall.png", LabWall);
  picture(256, 256, "lab_floor.png", LabFloor);
  picture(256, 256, "neon_brick.png", [](Canvas& c) { BrickWall(c, Hex(0x4A2A5E), Hex(0x1A1020)); });
  picture(256, 256, "asphalt.png", Asphalt);
  picture(256, 256, "corrugated.png", Corrugated);
  picture(256, 256, "concrete.png", Concrete);
  picture(256, 256, "wallpaper.png", Wallpaper);
  picture(256, 256, "carpet.png", Carpet);
  picture(256, 256, "door_teal.png", [](Canvas& c) { DoorPanel(c, Hex(0x1E7F86)); });
  picture(256, 256, "door_steel.png", [](Canvas& c) { DoorPanel(c, Hex(0x55606A)); });
  picture(256, 512, "party_door.png", [&](Canvas& c) { PartyDoor(c, f, seed + 5); });
  picture(1024, 256, "party_panel.png", [&](Canvas& c) { PartyPanel(c, f); });
  picture(512, 128, "exit.png", [&](Canvas& c) { ExitSign(c, f); });
  picture(256, 256, "robot_face.png", RobotFace);
  picture(256, 512, "lift_door.png", [&](Canvas& c) { ElevatorDoor(c, f); });
  picture(128, 256, "lift_panel.png", [&](Canvas& c) { LiftPanel(c, f); });
  picture(512, 128, "sign_training.png", [&](Canvas& c) {
    Sign(c, f, Hex(0xFFFFFF), Hex(0x19A7A0), Hex(0x0E4F4B), "TRAINING ROOM 01", "robots punched since opening: 0");
  });
  picture(512, 128, "sign_done.png", [&](Canvas& c) {
    Sign(c, f, Hex(0x14A83B), Hex(0x0B5D1E), Hex(0xFFFFFF), "TUTORIAL COMPLETE", "the lift takes you to the next room");
  });
  picture(512, 128, "sign_cheat.png", [&](Canvas& c) {
    Sign(c, f, Hex(0xD50000), Hex(0x000000), Hex(0xFFFFFF), "CHEATER DETECTED", "we will tell your mother");
  });
  picture(512, 128, "sign_billboards.png", [&](Canvas& c) {
    Sign(c, f, Hex(0x1A1020), Hex(0xFF2E97), Hex(0xFF8AD8), "BILLBOARD ALLEY", "do not feed the ads");
  });
  picture(512, 128, "sign_warehouse.png", [&](Canvas& c) {
    Sign(c, f, Hex(0xF4C430), Hex(0x2B2A30), Hex(0x2B2A30), "DEPOT 3", "kits stored at your own risk");
  });
  picture(512, 128, "sign_onair.png", [&](Canvas& c) {
    Sign(c, f, Hex(0xC62828), Hex(0x3B0A0A), Hex(0xFFFFFF), "ON AIR", "");
  });
  picture(512, 128, "sign_motto.png", [&](Canvas& c) {
    Sign(c, f, Hex(0xE3E8EA), Hex(0x0E6F6A), Hex(0x0E4F4B), "PUNCH FIRST", "ask questions never");
  });
  picture(512, 512, "poster_yacht.png", [&](Canvas& c) {
    Poster(c, f, Hex(0x00B0FF), Hex(0x01579B), "WIN A YACHT", "CLICK IN 9 SECONDS", "*yacht may be a rubber duck. Offer void everywhere.");
  });
  picture(512, 512, "poster_robots.png", [&](Canvas& c) {
    Poster(c, f, Hex(0xFF4081), Hex(0x880E4F), "LONELY ROBOTS", "IN YOUR AREA", "They want to meet you. They want your battery.");
  });
  picture(512, 512, "poster_virus.png", [&](Canvas& c) {
    Poster(c, f, Hex(0xFFD600), Hex(0xE65100), "37 VIRUSES", "FOUND ON YOUR WALL", "Scan your wall now with WallClean Ultra Plus Pro.");
  });
  picture(512, 512, "poster_diet.png", [&](Canvas& c) {
    Poster(c, f, Hex(0x76FF03), Hex(0x1B5E20), "LOSE 40 KG", "BY READING THIS", "Doctors are furious. Nurses are mildly annoyed.");
  });
  picture(512, 512, "poster_gold.png", [&](Canvas& c) {
    Poster(c, f, Hex(0xFFC400), Hex(0x6D4C00), "FREE GOLD BAR", "JUST PAY SHIPPING", "Shipping: 1 gold bar. Allow 900 days for delivery.");
  });
  picture(512, 512, "poster_tv.png", [&](Canvas& c) {
    Poster(c, f, Hex(0x7C4DFF), Hex(0x1A237E), "CHANNEL 99", "ALL ADS, ALL DAY", "Now with 20% more commercials between the commercials.");
  });
  picture(256, 256, "tv_static.png", [&](Canvas& c) { TvStatic(c, seed + 9); });

  // Door, lift and hum draw four numbers between them (two, one and one) before the first tune
  // begins. A new sound that uses `r` leaves the existing ones unchanged if it is added after the
  // tunes.
  RandomStream r(seed + 77);
  sound(DoorSlide(r), "door.ogg");
  sound(LiftDing(r), "lift.ogg");
  sound(RoomHum(r), "room1_hum.ogg");
  // Each room's three tunes: one tense, one jaunty, one heavy.
  const struct {
    const char* name;
    Mood mood;
  } tracks[] = {
      {"room2_tense.ogg", {96, 45, true, {0, 5, 3, 4}, Wave::Square, 0.12f, 0.6f, 0.45f, true}},
      {"room2_jaunty.ogg", {132, 52, false, {0, 3, 4, 0}, Wave::Triangle, 0.18f, 0.7f, 0.7f, false}},
      {"room2_heavy.ogg", {84, 40, true, {0, 6, 5, 4}, Wave::Saw, 0.08f, 1.0f, 0.3f, true}},
      {"room3_tense.ogg", {104, 47, true, {0, 3, 6, 4}, Wave::Square, 0.1f, 0.8f, 0.5f, true}},
      {"room3_jaunty.ogg", {140, 55, false, {0, 4, 5, 3}, Wave::Square, 0.14f, 0.9f, 0.75f, false}},
      {"room3_heavy.ogg", {90, 38, true, {0, 1, 0, 6}, Wave::Saw, 0.09f, 1.0f, 0.35f, false}},
      {"room5_tense.ogg", {112, 50, true, {0, 5, 6, 4}, Wave::Saw, 0.09f, 0.9f, 0.55f, true}},
      {"room5_jaunty.ogg", {124, 48, false, {0, 5, 3, 4}, Wave::Triangle, 0.2f, 0.5f, 0.8f, true}},
      {"room5_heavy.ogg", {76, 36, true, {0, 5, 1, 4}, Wave::Saw, 0.08f, 1.0f, 0.25f, true}},
      {"party.ogg", {150, 53, false, {0, 4, 5, 3}, Wave::Square, 0.16f, 1.0f, 0.9f, false}},
  };
  // Eight bars play each progression twice. The loops last from 12.8 seconds at 150 beats a minute
  // to about 25.3 at 76.
  for (const auto& t : tracks) sound(Track(r, t.mood, 8), t.name);
  return written;
}

}  // namespace zarnik::assetgen
