// The menu's background clip loops seamlessly: every motion in it turns a whole number of times
// over the clip. The streamer's outbursts are one cartoon figure in five tempers, each shouting
// its line in the streamer's voice (espeak-ng, as make_voices.sh speaks his other lines), his
// mouth following the loudness of it.
#include "media_clips.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "canvas.h"
#include "commentary_lines.h"
#include "random_stream.h"
#include "video_encoder.h"

namespace zarnik::assetgen {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTau = 2 * kPi;

void Ellipse(Canvas& c, float cx, float cy, float rx, float ry, float turn, Color color) {
  std::vector<Point> points;
  for (int i = 0; i < 48; ++i) {
    const float a = kTau * static_cast<float>(i) / 48.0f;
    const float x = std::cos(a) * rx, y = std::sin(a) * ry;
    points.push_back({cx + x * std::cos(turn) - y * std::sin(turn), cy + x * std::sin(turn) + y * std::cos(turn)});
  }
  c.Polygon(points, color);
}

Color Hue(float h) {  // h in turns; a loud, fully saturated colour
  h -= std::floor(h);
  const float r = std::fabs(h * 6 - 3) - 1, g = 2 - std::fabs(h * 6 - 2), b = 2 - std::fabs(h * 6 - 4);
  auto clamp = [](float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); };
  return {clamp(r), clamp(g), clamp(b), 1};
}

TextOptions Shout(float size, Color color) {
  TextOptions o;
  o.size = size;
  o.color = color;
  o.outline = size * 0.08f;
  o.outlineColor = Hex(0x000000);
  o.shadow = size * 0.1f;
  return o;
}

using FrameDrawer = std::function<void(Canvas&, float t)>;  // t: seconds into the clip

// Where a still of the first frame and of the middle one goes beside each clip, when asked.
std::string gPreviewDir;

bool Encode(const std::string& path, const VideoFormat& format, float seconds, const FrameDrawer& draw,
            const AudioTrack* audio = nullptr) {
  VideoEncoder encoder;
  std::string error;
  if (!encoder.Open(path, format, error, audio)) {
    std::fprintf(stderr, "assetgen: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  const int frames = static_cast<int>(std::lround(seconds * static_cast<float>(format.fps)));
  for (int i = 0; i < frames; ++i) {
    Canvas canvas(format.width, format.height, Hex(0x000000));
    draw(canvas, static_cast<float>(i) / static_cast<float>(format.fps));
    if (!gPreviewDir.empty() && (i == 0 || i == frames / 2)) {
      const std::string still = std::filesystem::path(path).stem().string() + "_" + std::to_string(i) + ".png";
      canvas.SavePng(gPreviewDir + "/" + still);
    }
    if (!encoder.AddFrame(canvas, error)) {
      std::fprintf(stderr, "assetgen: %s: %s\n", path.c_str(), error.c_str());
      return false;
    }
  }
  if (!encoder.Close(error)) {
    std::fprintf(stderr, "assetgen: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

// --- the menu's background: a wall of ads drifting past, Quirbo blobs bouncing in front -------

struct MenuAd {
  float width, height;
  unsigned face, band;
  const char* headline;
  const char* small;
};

const MenuAd kMenuAds[] = {
    {150, 96, 0xFF1744, 0xFFEA00, "WIN!!!", "a free fridge*"},
    {120, 120, 0x00E676, 0x212121, "-90%", "today only"},
    {170, 84, 0x2979FF, 0xFF4081, "CLICK", "you won't believe"},
    {130, 100, 0xFFC400, 0xD50000, "FREE", "ringtones 4 ever"},
    {160, 92, 0xAA00FF, 0x00E5FF, "HOT", "singles near ur fridge"},
    {124, 110, 0xFF6D00, 0x1DE9B6, "00:59", "hurry hurry"},
};
constexpr float kMenuSeconds = 6.0f;

void DrawMenuAd(Canvas& c, const FontFace& bold, const MenuAd& ad, float x, float y, float blink) {
  c.RoundRect(x + 5, y + 6, ad.width, ad.height, 8, Hex(0x000000, 0.5f));
  c.RoundRectGradient(x, y, ad.width, ad.height, 8, Mix(Hex(ad.face), Hex(0xFFFFFF), 0.3f), Hex(ad.face));
  c.Rect(x, y + ad.height * 0.62f, ad.width, ad.height * 0.2f, Hex(ad.band, 0.85f));
  c.TextCentered(bold, ad.headline, x + ad.width * 0.5f, y + ad.height * 0.33f,
                 Shout(30, blink > 0.5f ? Hex(0xFFFFFF) : Hex(0xFFFF8D)));
  TextOptions small = Shout(12, Hex(0x000000));
  small.outline = 0;
  small.shadow = 0;
  small.maxWidth = ad.width - 10;
  c.TextCentered(bold, ad.small, x + ad.width * 0.5f, y + ad.height * 0.72f, small);
  // The close button that every player here learns to aim for.
  c.Circle(x + ad.width - 9, y + 9, 7, Hex(0xFFFFFF));
  c.Line(x + ad.width - 12, y + 6, x + ad.width - 6, y + 12, 2, Hex(0x000000));
  c.Line(x + ad.width - 6, y + 6, x + ad.width - 12, y + 12, 2, Hex(0x000000));
}

void DrawBlob(Canvas& c, float cx, float cy, float r, Color body, float squash, float look) {
  Ellipse(c, cx, cy + r * 0.95f, r * 0.9f, r * 0.18f, 0, Hex(0x000000, 0.35f));
  Ellipse(c, cx, cy, r * (1 + squash), r * (1 - squash), 0, body);
  Ellipse(c, cx - r * 0.3f, cy - r * 0.35f, r * 0.28f, r * 0.18f, -0.5f, Hex(0xFFFFFF, 0.45f));
  for (float side : {-1.0f, 1.0f}) {
    const float ex = cx + side * r * 0.33f, ey = cy - r * 0.12f;
    c.Circle(ex, ey, r * 0.22f, Hex(0xFFFFFF));
    c.Circle(ex + look * r * 0.08f, ey + r * 0.03f, r * 0.1f, Hex(0x111111));
  }
  c.Line(cx - r * 0.25f, cy + r * 0.35f, cx + r * 0.25f, cy + r * 0.35f, r * 0.08f, Hex(0x111111));
}

void DrawMenuFrame(Canvas& c, const FontFace& bold, float t) {
  const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  const float phase = t / kMenuSeconds;  // 0..1 over the loop
  c.VerticalGradient(0, h, Hex(0x1A0033), Hex(0x4A0E4E));
  // Light rays turning once per loop around a point above the screen.
  const float rx = w * 0.5f, ry = -h * 0.25f;
  for (int i = 0; i < 12; ++i) {
    const float a = kTau * (static_cast<float>(i) / 12.0f + phase / 12.0f);
    const float a1 = a + 0.09f;
    const float far = w * 1.6f;
    c.Polygon({{rx, ry},
               {rx + std::cos(a) * far, ry + std::sin(a) * far},
               {rx + std::cos(a1) * far, ry + std::sin(a1) * far}},
              Hex(i % 2 ? 0xFF4081 : 0x7C4DFF, 0.12f));
  }
  // Two rows of ads: the top one drifts left, the bottom one right, one pattern width per loop.
  float pattern = 0;
  for (const MenuAd& ad : kMenuAds) pattern += ad.width + 24;
  for (int row = 0; row < 2; ++row) {
    const float dir = row == 0 ? -1.0f : 1.0f;
    const float shift = std::fmod(dir * phase * pattern + pattern * 4, pattern);
    const float y = row == 0 ? 28.0f : h - 140.0f;
    for (int copy = -1; copy <= 2; ++copy) {
      float x = shift + static_cast<float>(copy) * pattern - pattern * 0.5f;
      for (int k = 0; k < 6; ++k) {
        const MenuAd& ad = kMenuAds[(k + row * 3) % 6];
        if (x > -ad.width && x < w) {
          const float blink = std::fmod(phase * 12.0f + static_cast<float>(k) * 0.37f, 1.0f);
          DrawMenuAd(c, bold, ad, x, y + (k % 2) * 10.0f, blink);
        }
        x += ad.width + 24;
      }
    }
  }
  // The Quirbo crowd: colour-changing blobs hopping in place, a whole number of hops per loop.
  for (int i = 0; i < 5; ++i) {
    const float fi = static_cast<float>(i);
    const int hops = 3 + i % 3;
    const float hop = std::fabs(std::sin(kPi * phase * static_cast<float>(hops) + fi));
    const float cx = w * (0.14f + 0.18f * fi);
    const float r = 26.0f + 6.0f * static_cast<float>(i % 2);
    const float ground = h * 0.62f;
    const float squash = (1 - hop) * 0.18f - 0.05f;
    DrawBlob(c, cx, ground - hop * 46.0f, r, Hue(phase * 2 + fi * 0.2f), squash, std::sin(kTau * phase + fi));
  }
  // Sparkles that blink on a whole-loop beat.
  RandomStream sparkles(77);
  for (int i = 0; i < 14; ++i) {
    const float sx = sparkles.Range(0, w), sy = sparkles.Range(h * 0.25f, h * 0.75f);
    const float on = 0.5f + 0.5f * std::sin(kTau * (phase * 4 + sparkles.Unit()));
    c.Star(sx, sy, 3 + 6 * on, 1.5f, 4, phase * kTau, Hex(0xFFFFFF, 0.3f + 0.6f * on));
  }
}

// --- the streamer's voice ------------------------------------------------------------------

// The streamer's voice of app/tools/assetgen/voices/streamer.tsv (en-us+m3), at the speed and
// pitch of his quicker lines there.
constexpr const char* kStreamerVoice = "en-us+m3";
constexpr const char* kStreamerSpeed = "175";
constexpr const char* kStreamerPitch = "60";

std::uint32_t Little(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

// Reads espeak-ng's WAV: 16-bit mono PCM.
bool ReadSpeech(const std::string& path, AudioTrack& track, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
    error = "espeak-ng wrote no WAV file";
    return false;
  }
  int channels = 0, bits = 0;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
    // espeak-ng writes to a pipe-like stream: a data size it could not know is 0x7FFFFFFF or so.
    std::size_t size = Little(b, at + 4, 4);
    at += 8;
    if (id == "fmt " && at + 16 <= b.size()) {
      channels = static_cast<int>(Little(b, at + 2, 2));
      track.sampleRate = static_cast<int>(Little(b, at + 4, 4));
      bits = static_cast<int>(Little(b, at + 14, 2));
    } else if (id == "data") {
      size = std::min(size, b.size() - at);
      if (channels != 1 || bits != 16 || track.sampleRate <= 0) {
        error = "espeak-ng wrote an unexpected WAV format";
        return false;
      }
      track.samples.resize(size / 2);
      for (std::size_t i = 0; i < track.samples.size(); ++i)
        track.samples[i] = static_cast<std::int16_t>(Little(b, at + i * 2, 2));
      return true;
    }
    at += size + (size & 1);
  }
  error = "espeak-ng's WAV file has no samples";
  return false;
}

// Speaks `text` in the streamer's voice. The text is handed to espeak-ng as one argument
// (no shell in between).
bool Speak(const std::string& text, AudioTrack& track, std::string& error) {
  const std::string wav =
      (std::filesystem::temp_directory_path() / ("zarnik_assetgen_" + std::to_string(::getpid()) + ".wav")).string();
  std::vector<std::string> args = {"espeak-ng", "-v", kStreamerVoice, "-s", kStreamerSpeed, "-p", kStreamerPitch,
                                   "-w",        wav,  "--",           text};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0) {
    error = "cannot run espeak-ng (apt-get install espeak-ng)";
    return false;
  }
  int status = 0;
  if (::waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "espeak-ng failed";
    std::filesystem::remove(wav);
    return false;
  }
  const bool read = ReadSpeech(wav, track, error);
  std::filesystem::remove(wav);
  // The silence espeak-ng leaves after the line goes, all but a twentieth of a second.
  std::size_t end = track.samples.size();
  while (end > 0 && std::abs(track.samples[end - 1]) < 64) --end;
  track.samples.resize(std::min(track.samples.size(), end + static_cast<std::size_t>(track.sampleRate / 20)));
  return read;
}

// How loud the voice is over each frame, 0..1 against its loudest frame: the mouth's opening.
std::vector<float> Loudness(const AudioTrack& track, int fps, int frames) {
  std::vector<float> level(static_cast<std::size_t>(frames), 0.0f);
  const std::size_t per = static_cast<std::size_t>(track.sampleRate / fps);
  float loudest = 0;
  for (std::size_t f = 0; f < level.size(); ++f) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = f * per; i < (f + 1) * per && i < track.samples.size(); ++i, ++n)
      sum += static_cast<double>(track.samples[i]) * track.samples[i];
    level[f] = n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
    loudest = std::max(loudest, level[f]);
  }
  if (loudest > 0)
    for (float& l : level) l = std::min(1.0f, l / loudest * 1.3f);
  return level;
}

// --- the streamer's outbursts ---------------------------------------------------------------

struct Temper {
  unsigned room;        // the wall light behind him
  unsigned hoodie;
  float shake;          // pixels of head shaking
  float pound;          // fists hitting the desk, 0 for none
  float steam;          // steam from the ears, 0..1
  float handsUp;        // hands on the head, 0..1
  bool points;          // one finger at the viewer
};

// What he shouts and the word in his bubble are kCommentaryLines, in the same order.
const Temper kTempers[5] = {
    {0x6A1B9A, 0x37474F, 6, 0, 0.4f, 0, false},
    {0x0D47A1, 0x4E342E, 2, 1, 0.2f, 0, false},
    {0xB71C1C, 0x1B5E20, 3, 0, 1, 0, false},
    {0x00695C, 0x283593, 4, 0, 0.3f, 0, true},
    {0xE65100, 0x424242, 5, 0, 0.6f, 1, false},
};
constexpr float kAngrySeconds = 3.0f;  // at least; a longer line makes its clip longer
// A line longer than the clip makes it longer, in whole frames.

// `voice`: how loud his line is at this frame, 0..1; negative for a clip without sound.
void DrawAngryFrame(Canvas& c, const FontFace& bold, const Temper& temper, int index, float t, float voice) {
  const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
  const float beat = t * 6.0f;  // shouts per second * cycles
  // The room: a dark wall, a light strip that pulses with his anger, a shelf of boxes.
  c.VerticalGradient(0, h, Mix(Hex(temper.room), Hex(0x000000), 0.55f), Hex(0x101018));
  const float pulse = 0.5f + 0.5f * std::sin(beat * kPi);
  c.Rect(0, h * 0.1f, w, 6, Mix(Hex(temper.room), Hex(0xFFFFFF), 0.3f + 0.3f * pulse));
  c.Rect(w * 0.05f, h * 0.35f, w * 0.22f, 5, Hex(0x5D4037));
  c.Rect(w * 0.07f, h * 0.27f, 26, 30, Hex(0x8D6E63));
  c.Rect(w * 0.15f, h * 0.24f, 20, 33, Hex(0x90A4AE));
  c.Rect(w * 0.72f, h * 0.3f, w * 0.2f, 5, Hex(0x5D4037));
  c.Star(w * 0.8f, h * 0.24f, 13, 6, 5, 0, Hex(0xFFD600));

  const float anger = std::min(1.0f, 0.45f + t / kAngrySeconds * 0.55f);  // he gets redder
  const float shake = temper.shake * std::sin(t * 41.0f + static_cast<float>(index));
  const float slam = temper.pound > 0 ? std::fabs(std::sin(beat * kPi * 0.5f)) : 0;
  const float cx = w * 0.5f + shake, cy = h * 0.46f + slam * 6.0f;
  const float r = h * 0.24f;

  // Body in a hoodie, then the desk in front.
  Ellipse(c, w * 0.5f, h * 0.98f, r * 1.7f, r * 1.05f, 0, Hex(temper.hoodie));
  c.Rect(w * 0.5f - r * 0.25f, cy + r * 0.8f, r * 0.5f, r * 0.4f, Hex(0xF4B183));

  // Steam from the ears, puffs rising and growing.
  for (int i = 0; i < 6 && temper.steam > 0; ++i) {
    const float life = std::fmod(t * 1.6f + static_cast<float>(i) / 6.0f, 1.0f);
    for (float side : {-1.0f, 1.0f}) {
      const float px = cx + side * (r * 1.1f + life * 30.0f), py = cy - life * r * 1.4f;
      c.Circle(px, py, (6 + life * 16) * temper.steam, Hex(0xFFFFFF, (1 - life) * 0.7f));
    }
  }

  // Head, flushing from skin to red.
  const Color skin = Mix(Hex(0xF4B183), Hex(0xE53935), anger);
  c.Circle(cx - r * 0.98f, cy, r * 0.2f, skin);
  c.Circle(cx + r * 0.98f, cy, r * 0.2f, skin);
  c.Circle(cx, cy, r, skin);
  // Headset: band over the head, cups over the ears, a microphone boom.
  c.Ring(cx, cy - r * 0.05f, r * 1.08f, r * 0.12f, Hex(0x212121));
  c.Rect(cx - r * 1.22f, cy - r * 0.05f, r * 0.3f, r * 0.5f, Hex(0x212121));
  c.Rect(cx + r * 0.92f, cy - r * 0.05f, r * 0.3f, r * 0.5f, Hex(0x212121));
  c.Rect(cx - r * 1.12f, cy - r * 1.0f, r * 2.24f, r * 0.95f, Mix(Hex(temper.room), Hex(0x000000), 0.55f));
  c.Circle(cx, cy, r, skin);  // the face again over the band's lower half
  c.Line(cx + r * 0.95f, cy + r * 0.35f, cx + r * 0.35f, cy + r * 0.75f, 4, Hex(0x212121));
  c.Circle(cx + r * 0.33f, cy + r * 0.76f, 6, Hex(0x424242));
  // Hair: a few spikes that stand up.
  for (int i = 0; i < 7; ++i) {
    const float a = -kPi * 0.5f + (static_cast<float>(i) - 3) * 0.26f;
    const float bx = cx + std::cos(a) * r * 0.92f, by = cy + std::sin(a) * r * 0.92f;
    const float tall = r * (0.25f + 0.08f * std::sin(t * 20.0f + static_cast<float>(i)));
    c.Polygon({{bx - 9, by + 4}, {bx + std::cos(a) * tall, by + std::sin(a) * tall}, {bx + 9, by + 4}}, Hex(0x3E2723));
  }
  // Eyes: wide, tiny pupils, eyebrows in a hard V.
  const float bulge = 1.0f + 0.15f * temper.steam * pulse;
  for (float side : {-1.0f, 1.0f}) {
    const float ex = cx + side * r * 0.36f, ey = cy - r * 0.12f;
    c.Circle(ex, ey, r * 0.2f * bulge, Hex(0xFFFFFF));
    c.Circle(ex - side * r * 0.04f, ey + r * 0.02f, r * 0.06f, Hex(0x111111));
    c.Line(ex - side * r * 0.28f, ey - r * 0.34f, ex + side * r * 0.12f, ey - r * 0.18f, r * 0.09f, Hex(0x3E2723));
  }
  // Mouth: opens with his voice (or with every shout of a silent clip), teeth bared.
  const float open = voice >= 0 ? 0.2f + 0.8f * voice : 0.25f + 0.75f * std::fabs(std::sin(beat * kPi * 0.5f));
  Ellipse(c, cx, cy + r * 0.48f, r * 0.38f, r * 0.22f * open + 2, 0, Hex(0x4A0000));
  c.Rect(cx - r * 0.3f, cy + r * 0.48f - r * 0.22f * open, r * 0.6f, r * 0.07f, Hex(0xFFFFFF));
  Ellipse(c, cx, cy + r * 0.48f + r * 0.12f * open, r * 0.18f, r * 0.07f * open + 1, 0, Hex(0xE57373));

  // Hands: on the head, pounding, or pointing at the viewer.
  const Color hand = Mix(Hex(0xF4B183), Hex(0xE53935), anger * 0.5f);
  if (temper.handsUp > 0) {
    const float tug = 6.0f * std::sin(t * 18.0f);
    c.Circle(cx - r * 0.9f, cy - r * 0.7f + tug, r * 0.26f, hand);
    c.Circle(cx + r * 0.9f, cy - r * 0.7f - tug, r * 0.26f, hand);
  }
  c.Rect(0, h * 0.86f, w, h * 0.14f, Hex(0x3E2723));
  c.Rect(0, h * 0.86f, w, 4, Hex(0x6D4C41));
  if (temper.pound > 0) {
    const float up = (1 - slam) * 40.0f;
    c.Circle(w * 0.3f, h * 0.84f - up, r * 0.28f, hand);
    c.Circle(w * 0.7f, h * 0.84f - (40.0f - up), r * 0.28f, hand);
    if (slam > 0.93f) c.Star(w * 0.3f, h * 0.88f, 28, 12, 8, 0, Hex(0xFFEB3B, 0.8f));
  }
  if (temper.points) {
    const float jab = 10.0f * std::sin(beat * kPi);
    c.Circle(w * 0.7f, h * 0.78f - jab, r * 0.3f, hand);
    c.Line(w * 0.7f, h * 0.74f - jab, w * 0.62f, h * 0.6f - jab, r * 0.12f, hand);
  }
  // The bubble, bigger on each shout.
  const float bubble = 0.85f + 0.15f * pulse;
  const float bx = w * (index % 2 ? 0.2f : 0.8f), by = h * 0.16f;
  c.RoundRect(bx - 78 * bubble, by - 26 * bubble, 156 * bubble, 52 * bubble, 18, Hex(0xFFFFFF));
  c.Polygon({{bx - 10, by + 20}, {bx + 12, by + 20}, {cx + (bx < cx ? -r * 0.6f : r * 0.6f), cy - r * 0.7f}},
            Hex(0xFFFFFF));
  TextOptions o = Shout(30 * bubble, Hex(0xD50000));
  o.maxWidth = 146 * bubble;
  c.TextCentered(bold, kCommentaryLines[static_cast<std::size_t>(index)].bubble, bx, by, o);
}

}  // namespace

std::vector<std::string> WriteVideos(const std::string& mediaDir, const std::string& boldFontPath, unsigned seed,
                                     const std::string& previewDir) {
  gPreviewDir = previewDir;
  (void)seed;  // every motion is worked out from time alone
  std::vector<std::string> written;
  FontFace bold;
  if (!bold.Load(boldFontPath)) {
    std::fprintf(stderr, "assetgen: cannot read the font %s\n", boldFontPath.c_str());
    return written;
  }
  std::filesystem::create_directories(mediaDir);
  const std::string menuName = "Quirbo_01 (1).mp4";
  VideoFormat menu{640, 360, 24, 30};
  if (Encode(mediaDir + "/" + menuName, menu, kMenuSeconds,
             [&](Canvas& c, float t) { DrawMenuFrame(c, bold, t); }))
    written.push_back(menuName);
  for (int i = 0; i < 5; ++i) {
    const std::string name = "Angery_" + std::to_string(i + 1) + " (1).mp4";
    VideoFormat clip{480, 270, 24, 30};
    AudioTrack voice;
    std::string error;
    if (!Speak(kCommentaryLines[static_cast<std::size_t>(i)].line, voice, error)) {
      std::fprintf(stderr, "assetgen: %s: %s\n", name.c_str(), error.c_str());
      continue;
    }
    // The sound track ends before the last picture does (the file's length is the longer of the
    // two), so the file's length stays the pictures' length.
    const float frame = 1.0f / static_cast<float>(clip.fps);
    const float spoken = static_cast<float>(voice.samples.size()) / static_cast<float>(voice.sampleRate);
    const float seconds = std::ceil(std::max(kAngrySeconds, spoken + frame) / frame) * frame;
    const int frames = static_cast<int>(std::lround(seconds * static_cast<float>(clip.fps)));
    const std::vector<float> loudness = Loudness(voice, clip.fps, frames);
    auto draw = [&](Canvas& c, float t) {
      const auto f = std::min(loudness.size() - 1, static_cast<std::size_t>(std::lround(t * static_cast<float>(clip.fps))));
      DrawAngryFrame(c, bold, kTempers[i], i, t, loudness[f]);
    };
    if (Encode(mediaDir + "/" + name, clip, seconds, draw, &voice)) written.push_back(name);
  }
  return written;
}

}  // namespace zarnik::assetgen
