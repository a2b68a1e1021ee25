// Eight bars at 132 beats a minute that wrap into themselves: a walking bass, off-beat chords,
// a whistled tune in FM and a light kit.
#include "menu_music.h"

#include <cstdio>
#include <filesystem>


#include "random_stream.h"
#include "synth.h"


namespace zarnik::assetgen {

bool WriteMenuMusic(const std::string& soundsDir, unsigned seed) {
  constexpr float kBeat = 60.0f / 132.0f;  // seconds
  constexpr int kBars = 8;
  RandomStream r(seed ^ 0x4D454E55u);
  SoundBuffer s(kBars * 4 * kBeat, true);
  // C Am F G, C Am Dm G.
  const int roots[kBars] = {48, 45, 41, 43, 48, 45, 50, 43};
  const bool minor[kBars] = {false, true, false, false, false, true, true, false};
  const int major[] = {0, 2, 4, 7, 9, 12, 14, 16};
  auto env = [](float a, float d, float rel) { return Envelope{a, d, rel}; };
  for (int bar = 0; bar < kBars; ++bar) {
    const float start = static_cast<float>(bar) * 4 * kBeat;
    const int root = roots[bar];
    const int third = minor[bar] ? 3 : 4;
    const int walk[4] = {0, 7, 12, 7};
    for (int b = 0; b < 4; ++b)
      s.Add(Tone{Wave::Triangle, start + static_cast<float>(b) * kBeat, kBeat * 0.9f, NoteFrequency(root - 12 + walk[b]), 0,
                 0.4f, 0.5f, 0, 6, env(0.004f, 0.3f, 0.02f)});
    // Chords on the off-beats, short and bright.
    for (int b = 0; b < 4; ++b) {
      const float at = start + (static_cast<float>(b) + 0.5f) * kBeat;
      for (int n : {0, third, 7})
        s.Add(Tone{Wave::Square, at, kBeat * 0.3f, NoteFrequency(root + 12 + n), 0, 0.05f, 0.3f, 0, 6, env(0.002f, 0.08f, 0.01f)});
    }
    // The tune: whistled eighths from the major scale, resting now and then.
    for (int e = 0; e < 8; ++e) {
      if (r.Unit() < 0.35f) continue;
      const int note = 72 + major[r.Int(0, 8)];
      s.Add(FmTone{start + static_cast<float>(e) * kBeat / 2, kBeat / 2 * 0.95f, NoteFrequency(note), 2, 1.2f, 0.3f,
                   0.16f, env(0.01f, 0.25f, 0.02f)});
    }
    for (int b = 0; b < 4; ++b) {
      const float at = start + static_cast<float>(b) * kBeat;
      if (b % 2 == 0) {
        s.Add(Tone{Wave::Sine, at, 0.18f, 120, 45, 0.7f, 0.5f, 0, 6, env(0.001f, 0.07f, 0.01f)});
      } else {
        s.Add(Noise{at, 0.12f, 0.25f, 6000, 2000, false, static_cast<unsigned>(r.Next()), env(0.001f, 0.04f, 0.01f)});
      }
      s.Add(Noise{at + kBeat / 2, 0.03f, 0.1f, 8000, 0, true, static_cast<unsigned>(r.Next()), env(0.0005f, 0.01f, 0.005f)});
    }
  }
  s.Echo(kBeat * 0.75f, 0.2f);
  s.Normalize(0.75f);
  std::filesystem::create_directories(soundsDir);
  return s.SaveOgg((std::filesystem::path(soundsDir) / "music_menu.ogg").string(), 2);
}

}  // namespace zarnik::assetgen
