// The streamer show's art: the creatures' skins and faces (their clear parts take the
// goodness colour), the streamer on the screen, the room's posters and LED strips, the floor
// tile, the interface's white shapes (the flicker tints them), and the show's sounds.
#include "show_art.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "canvas.h"
#include "random_stream.h"
#include "synth.h"

namespace zarnik::assetgen {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Out {
  std::string root;
  std::vector<std::string> written;
  void Save(const Canvas& c, const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(root) / name;
    std::filesystem::create_directories(path.parent_path());
    if (!c.SavePng(path.string())) std::fprintf(stderr, "assetgen: cannot write %s\n", path.string().c_str());
    written.push_back(name);
  }
  void Save(const SoundBuffer& s, const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(root) / name;
    std::filesystem::create_directories(path.parent_path());
    // Music is long: kept as OGG; the short effects stay WAV.
    const bool ogg = path.extension() == ".ogg";
    if (ogg ? !s.SaveOgg(path.string(), 2) : !s.SaveWav(path.string())) {
      if (!ogg) std::fprintf(stderr, "assetgen: cannot write %s\n", path.string().c_str());
      return;
    }
    written.push_back(name);
  }
};

TextOptions Bold(float size, Color color, float outline = 0, float maxWidth = 0) {
  TextOptions o;
  o.size = size;
  o.color = color;
  o.outline = outline;
  o.outlineColor = Hex(0x000000, 0.8f);
  o.shadow = outline > 0 ? outline + 1 : 0;
  o.maxWidth = maxWidth;
  return o;
}

// A creature's skin: dark spots and seams on a clear ground, which shows the creature's
// green or red. Wrapped around a sphere or a box.
Canvas CreatureSkin(RandomStream& r, bool shooter) {
  Canvas c(256, 256);
  const Color ink = Hex(shooter ? 0x1a1440 : 0x102a12, 0.92f);
  if (shooter) {
    for (int i = 0; i < 4; ++i) c.Rect(0, 28.0f + i * 64.0f, 256, 8, ink);
    for (int i = 0; i < 4; ++i) c.Rect(28.0f + i * 64.0f, 0, 8, 256, Hex(0x1a1440, 0.6f));
    for (int i = 0; i < 16; ++i) c.Circle(r.Range(8, 248), r.Range(8, 248), 5, Hex(0xffffff, 0.55f));
  } else {
    for (int i = 0; i < 22; ++i) {
      const float x = r.Range(10, 246), y = r.Range(10, 246), s = r.Range(7, 18);
      c.Circle(x, y, s, ink);
      c.Circle(x - s * 0.3f, y - s * 0.3f, s * 0.35f, Hex(0xffffff, 0.35f));
    }
  }
  return c;
}

// A creature's face on a clear ground: big eyes, a mouth, brows that look cross.
Canvas CreatureFace(bool angry) {
  Canvas c(256, 256);
  for (float x : {88.0f, 168.0f}) {
    c.Circle(x, 110, 34, Hex(0xffffff));
    c.Ring(x, 110, 34, 5, Hex(0x111111));
    c.Circle(x + 6, 116, 15, Hex(0x111111));
    c.Circle(x + 12, 108, 5, Hex(0xffffff));
  }
  if (angry) {
    c.Line(52, 62, 118, 86, 12, Hex(0x111111));
    c.Line(204, 62, 138, 86, 12, Hex(0x111111));
    c.Polygon({{78, 180}, {178, 180}, {160, 214}, {96, 214}}, Hex(0x2a0a0a));
    for (int i = 0; i < 4; ++i) c.Polygon({{90.0f + i * 20, 180}, {110.0f + i * 20, 180}, {100.0f + i * 20, 194}}, Hex(0xffffff));
  } else {
    c.Line(60, 70, 116, 64, 10, Hex(0x111111));
    c.Line(196, 70, 140, 64, 10, Hex(0x111111));
    for (int i = 0; i <= 12; ++i) {
      const float t0 = kPi * (0.15f + 0.7f * i / 12.0f), t1 = kPi * (0.15f + 0.7f * (i + 1) / 12.0f);
      c.Line(128 - 56 * std::cos(t0), 168 + 30 * std::sin(t0), 128 - 56 * std::cos(t1), 168 + 30 * std::sin(t1), 9,
             Hex(0x111111));
    }
  }
  return c;
}

// The streamer on the room's big screen: a cartoon figure with a headset in front of a glowing
// wall, a chat column and a LIVE badge. An invented person.
Canvas Streamer(const FontFace& bold) {
  Canvas c(512, 288);
  c.VerticalGradient(0, 288, Hex(0x2b1055), Hex(0x7597de));
  for (int i = 0; i < 6; ++i) c.Rect(0, 40.0f + i * 40.0f, 360, 3, Hex(0xff4fd8, 0.25f));
  // Chair and body.
  c.RoundRect(110, 150, 170, 160, 40, Hex(0x202028));
  c.RoundRect(135, 170, 120, 130, 30, Hex(0xf05a28));
  // Head, hair, headset.
  c.Circle(195, 118, 52, Hex(0xe8b68f));
  c.Polygon({{140, 104}, {160, 62}, {205, 52}, {246, 74}, {252, 108}, {236, 88}, {190, 80}, {158, 92}}, Hex(0x3a2314));
  c.Ring(195, 112, 60, 9, Hex(0x1b1b1b));
  c.RoundRect(128, 100, 20, 40, 8, Hex(0x00e5ff));
  c.RoundRect(242, 100, 20, 40, 8, Hex(0x00e5ff));
  c.Line(138, 136, 172, 152, 5, Hex(0x1b1b1b));
  // Face.
  c.Circle(176, 116, 7, Hex(0x1b1b1b));
  c.Circle(214, 116, 7, Hex(0x1b1b1b));
  c.Polygon({{172, 140}, {218, 140}, {206, 156}, {184, 156}}, Hex(0x7a1f1f));
  // Chat column.
  c.Rect(360, 0, 152, 288, Hex(0x0e0e16, 0.85f));
  for (int i = 0; i < 8; ++i) {
    c.RoundRect(370, 40.0f + i * 30.0f, 40.0f + (i * 37 % 90), 14, 6, Hex(i % 3 == 0 ? 0xffd54f : 0x9ccc65, 0.8f));
    c.RoundRect(416.0f + (i * 37 % 90) * 0.2f, 40.0f + i * 30.0f, 70, 14, 6, Hex(0xffffff, 0.35f));
  }
  c.RoundRect(16, 14, 84, 32, 8, Hex(0xe53935));
  if (bold.IsLoaded()) {
    c.TextCentered(bold, "LIVE", 58, 30, Bold(22, Hex(0xffffff)));
    c.TextCentered(bold, "CHAT", 436, 20, Bold(18, Hex(0xffffff)));
    c.TextCentered(bold, "playing QUIRBO", 190, 270, Bold(24, Hex(0xffffff), 2));
  }
  return c;
}

// A poster of the game the streamer plays.
Canvas QuirboPoster(const FontFace& bold, RandomStream& r) {
  Canvas c(256, 384);
  c.VerticalGradient(0, 384, Hex(0x00c853), Hex(0xd50000));
  c.Star(128, 190, 110, 70, 12, 0.1f, Hex(0xffeb3b, 0.9f));
  for (int i = 0; i < 10; ++i) c.Circle(r.Range(20, 236), r.Range(250, 370), r.Range(6, 16), Hex(0xffffff, 0.3f));
  c.Circle(128, 190, 58, Hex(0x2e7d32));
  c.Circle(108, 178, 12, Hex(0xffffff));
  c.Circle(148, 178, 12, Hex(0xffffff));
  c.Circle(110, 181, 6, Hex(0x111111));
  c.Circle(150, 181, 6, Hex(0x111111));
  if (bold.IsLoaded()) {
    c.TextCentered(bold, "QUIRBO", 128, 52, Bold(54, Hex(0xffffff), 3, 236));
    c.TextCentered(bold, "GREEN = GOOD", 128, 316, Bold(26, Hex(0x00ff66), 2, 236));
    c.TextCentered(bold, "RED = OUCH", 128, 352, Bold(26, Hex(0xff3d3d), 2, 236));
  }
  return c;
}

// A floor tile: a light bevelled square, tinted by the tile's colour.
Canvas Tile() {
  Canvas c(128, 128, Hex(0xe0e0e0));
  c.Rect(0, 0, 128, 6, Hex(0xffffff));
  c.Rect(0, 0, 6, 128, Hex(0xffffff));
  c.Rect(0, 122, 128, 6, Hex(0x8a8a8a));
  c.Rect(122, 0, 6, 128, Hex(0x8a8a8a));
  c.RoundRectOutline(20, 20, 88, 88, 10, 3, Hex(0xb0b0b0));
  return c;
}

// The room's wall: dark panels with a grid of acoustic foam.
Canvas Wall(RandomStream& r) {
  Canvas c(256, 256, Hex(0x1c1c26));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool across = (x + y) % 2 == 0;
      for (int k = 0; k < 4; ++k) {
        const float at = 6.0f + k * 14.0f;
        if (across) c.Rect(x * 64.0f + 4, y * 64.0f + at, 56, 8, Hex(0x2a2a3a));
        else c.Rect(x * 64.0f + at, y * 64.0f + 4, 8, 56, Hex(0x2a2a3a));
      }
    }
  c.Grain(0.03f, static_cast<unsigned>(r.Next()));
  return c;
}

// White interface shapes, tinted by the flicker: a frame (drawn over the whole screen, so its
// line is thin), a badge, a heart.
Canvas Frame() {
  Canvas c(1024, 576);
  c.RoundRectOutline(6, 6, 1012, 564, 28, 7, Hex(0xffffff));
  c.RoundRectOutline(20, 20, 984, 536, 20, 2, Hex(0xffffff, 0.6f));
  return c;
}
Canvas Badge(const FontFace& bold, const std::string& text) {
  Canvas c(256, 96);
  c.RoundRect(4, 4, 248, 88, 44, Hex(0xffffff));
  if (bold.IsLoaded()) c.TextCentered(bold, text, 128, 48, Bold(46, Hex(0x000000, 0.85f), 0, 220));
  return c;
}
Canvas HeartIcon() {
  Canvas c(96, 96);
  c.Heart(48, 50, 40, Hex(0xffffff));
  return c;
}

// --- sounds -----------------------------------------------------------------------------------

Envelope Env(float attack, float decay, float release = 0.01f) { return Envelope{attack, decay, release}; }

// A creature's squeaky cry: two gliding chirps.
SoundBuffer Cry(RandomStream& r, int v) {
  SoundBuffer s(0.6f);
  const float base = 520.0f + 90.0f * v + r.Range(-20, 20);
  s.Add(Tone{Wave::Square, 0.0f, 0.16f, base, base * 1.8f, 0.3f, 0.3f, 0.02f, 18, Env(0.004f, 0.12f)});
  s.Add(Tone{Wave::Square, 0.2f, 0.24f, base * 1.5f, base * 0.7f, 0.3f, 0.3f, 0.03f, 14, Env(0.004f, 0.18f)});
  s.Add(Vowel{0.0f, 0.45f, base / 2, base / 3, {600, 1200, 2600}, 0.25f, Env(0.01f, 0.3f)});
  s.Normalize(0.75f);
  return s;
}

// A creature is hit: a rubbery boing.
SoundBuffer Boing(RandomStream& r) {
  SoundBuffer s(0.45f);
  s.Add(Tone{Wave::Sine, 0, 0.4f, 300.0f + r.Range(-30, 30), 120, 0.7f, 0.5f, 0.08f, 22, Env(0.002f, 0.2f)});
  s.Add(Noise{0, 0.05f, 0.4f, 4000, 800, false, static_cast<unsigned>(r.Next()), Env(0.001f, 0.02f)});
  s.Normalize(0.8f);
  return s;
}

// The room's door: a servo whine and a clunk.
SoundBuffer Door(RandomStream& r) {
  SoundBuffer s(1.2f);
  s.Add(Tone{Wave::Saw, 0, 0.9f, 180, 260, 0.2f, 0.5f, 0.01f, 30, Env(0.05f, 0, 0.1f)});
  s.Add(Noise{0, 0.9f, 0.15f, 1200, 600, false, static_cast<unsigned>(r.Next()), Env(0.05f, 0, 0.1f)});
  s.Add(Tone{Wave::Sine, 0.9f, 0.25f, 90, 45, 0.9f, 0.5f, 0, 6, Env(0.001f, 0.1f)});
  s.Normalize(0.8f);
  return s;
}

// The show's music: sixteen seconds of bright chiptune in C major at 150 beats a minute,
// which wrap into themselves.
SoundBuffer ShowMusic(RandomStream& r) {
  constexpr float kBeat = 0.4f;
  constexpr int kBars = 10;
  SoundBuffer s(kBars * 4 * kBeat, true);
  const int roots[kBars] = {60, 67, 69, 65, 60, 67, 65, 67, 62, 67};
  const bool minor[kBars] = {false, false, true, false, false, false, false, false, true, false};
  const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
  for (int bar = 0; bar < kBars; ++bar) {
    const float start = static_cast<float>(bar) * 4 * kBeat;
    const int root = roots[bar];
    const int third = minor[bar] ? 3 : 4;
    for (int e = 0; e < 8; ++e)
      s.Add(Tone{Wave::Square, start + e * kBeat / 2, kBeat / 2 * 0.8f, NoteFrequency(root - 24 + (e % 2) * 12), 0,
                 0.22f, 0.5f, 0, 6, Env(0.003f, 0.12f, 0.02f)});
    const int chord[] = {0, third, 7, third, 12, 7};
    for (int q = 0; q < 12; ++q)
      s.Add(Tone{Wave::Square, start + q * kBeat / 3, kBeat / 3, NoteFrequency(root + 12 + chord[q % 6]), 0, 0.06f,
                 0.125f, 0, 6, Env(0.002f, 0.05f, 0.01f)});
    for (int e = 0; e < 8; ++e) {
      if (r.Unit() < 0.25f) continue;
      const int note = 72 + scale[r.Int(0, 8)];
      s.Add(Tone{Wave::Triangle, start + e * kBeat / 2, kBeat / 2 * 0.9f, NoteFrequency(note), 0, 0.2f, 0.5f, 0.01f,
                 6, Env(0.004f, 0.25f, 0.02f)});
    }
    for (int beat = 0; beat < 4; ++beat) {
      const float at = start + beat * kBeat;
      s.Add(Tone{Wave::Sine, at, 0.15f, 150, 45, 0.7f, 0.5f, 0, 6, Env(0.001f, 0.07f)});
      if (beat % 2 == 1)
        s.Add(Noise{at, 0.12f, 0.3f, 6000, 2000, false, static_cast<unsigned>(r.Next()), Env(0.001f, 0.04f)});
      s.Add(Noise{at + kBeat / 2, 0.03f, 0.12f, 8000, 0, true, static_cast<unsigned>(r.Next()), Env(0.0005f, 0.01f)});
    }
  }
  s.Normalize(0.75f);
  return s;
}

}  // namespace

std::vector<std::string> WriteShowArt(const std::string& assetsDir, const std::string& boldFontPath, unsigned seed) {
  FontFace bold;
  if (!bold.Load(boldFontPath)) std::fprintf(stderr, "assetgen: %s not found; show pictures without text\n", boldFontPath.c_str());
  RandomStream r(seed ^ 0x5EED5u);
  Out out{assetsDir, {}};
  out.Save(CreatureSkin(r, false), "textures/show/rusher_skin.png");
  out.Save(CreatureSkin(r, true), "textures/show/shooter_skin.png");
  out.Save(CreatureFace(false), "textures/show/face_happy.png");
  out.Save(CreatureFace(true), "textures/show/face_angry.png");
  out.Save(Streamer(bold), "textures/show/streamer.png");
  out.Save(QuirboPoster(bold, r), "textures/show/poster.png");
  out.Save(Tile(), "textures/show/tile.png");
  out.Save(Wall(r), "textures/show/wall.png");
  out.Save(Frame(), "textures/show/ui_frame.png");
  out.Save(Badge(bold, "LIVE"), "textures/show/ui_live.png");
  out.Save(Badge(bold, "QUIRBO"), "textures/show/ui_quirbo.png");
  out.Save(HeartIcon(), "textures/show/ui_heart.png");
  for (int v = 0; v < 3; ++v) out.Save(Cry(r, v), "sounds/show/cry_" + std::to_string(v + 1) + ".wav");
  for (int v = 0; v < 3; ++v) out.Save(Boing(r), "sounds/show/boing_" + std::to_string(v + 1) + ".wav");
  out.Save(Door(r), "sounds/show/door.wav");
  out.Save(ShowMusic(r), "sounds/show/music_show.ogg");
  return out.written;
}

}  // namespace zarnik::assetgen
