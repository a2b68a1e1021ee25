// Recipes for each sound; every variant draws its own pitch and colour from the seeded stream.
#include "sound_set.h"

#include <cstdio>
#include <filesystem>
#include <functional>

#include "random_stream.h"
#include "synth.h"

namespace zarnik::assetgen {
namespace {

// Builds the game's sound effects and looping arena music by layering tones, noise bursts and
// vowel shapes, then writes them to disk. Each recipe makes a buffer of fixed length, adds layers
// at offsets in seconds and normalizes last, so layer volumes matter relative to one another.
// WriteSounds runs the recipes in a fixed order on one shared random stream. An added, removed or
// moved draw therefore changes the random values of everything generated after it, even in other
// recipes.
Envelope Env(float attack, float decay, float release = 0.01f) { return {attack, decay, release}; }

// Three layers start together: a falling sine for body, a noise burst for the smack and a 20 ms
// tick for the attack. A pitch of 120 falls to 42, since the end is 0.35 of the start.
SoundBuffer Punch(RandomStream& r) {
  SoundBuffer s(0.3f);
  const float pitch = r.Range(110, 160);
  s.Add(Tone{Wave::Sine, 0, 0.22f, pitch, pitch * 0.35f, 0.9f, 0.5f, 0, 6, Env(0.002f, 0.06f)});
  s.Add(Noise{0, 0.12f, 0.8f, r.Range(1800, 3200), 300, false, static_cast<unsigned>(r.Next()), Env(0.001f, 0.03f)});
  s.Add(Noise{0, 0.02f, 0.5f, 6000, 0, true, static_cast<unsigned>(r.Next()), Env(0.0005f, 0.006f)});
  s.Normalize(0.9f);
  return s;
}

SoundBuffer PowerPunch(RandomStream& r) {
  SoundBuffer s(0.75f);
  // The wind-up whoosh, then a heavier thump with a crack on top.
  s.Add(Noise{0, 0.32f, 0.35f, r.Range(400, 700), r.Range(2500, 4000), false, static_cast<unsigned>(r.Next()), Env(0.25f, 0, 0.06f)});
  const float pitch = r.Range(85, 120);
  s.Add(Tone{Wave::Sine, 0.3f, 0.4f, pitch, pitch * 0.3f, 1.0f, 0.5f, 0, 6, Env(0.002f, 0.12f)});
  s.Add(Tone{Wave::Triangle, 0.3f, 0.2f, pitch * 2.1f, pitch * 0.8f, 0.4f, 0.5f, 0, 6, Env(0.002f, 0.05f)});
  s.Add(Noise{0.3f, 0.25f, 0.9f, r.Range(2500, 4500), 250, false, static_cast<unsigned>(r.Next()), Env(0.001f, 0.05f)});
  s.Normalize(0.95f);
  return s;
}

SoundBuffer Shot(RandomStream& r) {
  SoundBuffer s(0.55f);
  // Braced initializers evaluate left to right, so the range, the noise seed and the decay are
  // drawn in that order. Reordering these arguments would change the sound for a given seed.
  s.Add(Noise{0, 0.5f, 1.0f, r.Range(6000, 9000), 400, false, static_cast<unsigned>(r.Next()), Env(0.0008f, r.Range(0.05f, 0.09f))});
  s.Add(Tone{Wave::Sine, 0, 0.3f, r.Range(90, 130), 38, 0.9f, 0.5f, 0, 6, Env(0.001f, 0.08f)});
  s.Add(Noise{0, 0.015f, 0.7f, 9000, 0, true, static_cast<unsigned>(r.Next()), Env(0.0003f, 0.004f)});
  // The echo comes after all three layers so that it repeats the whole shot, and before Normalize
  // so that the final level includes the repeats.
  s.Echo(r.Range(0.07f, 0.11f), 0.25f);
  s.Normalize(0.95f);
  return s;
}

SoundBuffer Reload(RandomStream& r) {
  SoundBuffer s(1.0f);
  // One mechanical click is a noise tick plus a short square tone at the same moment, with the
  // tone at 0.35 of the given volume. Each call also draws one noise seed from the shared stream.
  auto click = [&](float at, float pitch, float volume) {
    s.Add(Noise{at, 0.03f, volume, 7000, 0, true, static_cast<unsigned>(r.Next()), Env(0.0005f, 0.006f)});
    s.Add(Tone{Wave::Square, at, 0.04f, pitch, pitch * 0.8f, volume * 0.35f, 0.3f, 0, 6, Env(0.0005f, 0.01f)});
  };
  // The time ranges keep the steps apart. A click lasts at most 0.04 s, so this one ends by 0.14
  // s, before the slide noise at 0.25 s. That noise stops at 0.47 s, ahead of the next click at
  // 0.48 s or later.
  click(r.Range(0.05f, 0.1f), r.Range(900, 1300), 0.7f);                   // magazine out
  s.Add(Noise{0.25f, 0.22f, 0.3f, 1500, 3500, false, static_cast<unsigned>(r.Next()), Env(0.05f, 0, 0.05f)});  // slide of the new one
  click(r.Range(0.48f, 0.52f), r.Range(700, 1000), 0.9f);                  // magazine in
  click(r.Range(0.72f, 0.76f), r.Range(1400, 1800), 0.8f);                 // slide back
  click(r.Range(0.82f, 0.86f), r.Range(1100, 1500), 1.0f);                 // and forward
  s.Normalize(0.9f);
  return s;
}

SoundBuffer Inspect(RandomStream& r) {
  SoundBuffer s(0.8f);
  s.Add(Noise{0.02f, 0.35f, 0.35f, r.Range(600, 1000), r.Range(1600, 2600), false, static_cast<unsigned>(r.Next()), Env(0.12f, 0, 0.12f)});
  s.Add(Noise{0.4f, 0.3f, 0.3f, r.Range(1800, 2600), 700, false, static_cast<unsigned>(r.Next()), Env(0.1f, 0, 0.1f)});
  // The click and its ring share this one drawn time, so they are heard as a single event
  // somewhere around the gap between the two rustles.
  const float at = r.Range(0.3f, 0.45f);
  s.Add(Noise{at, 0.03f, 0.5f, 6000, 0, true, static_cast<unsigned>(r.Next()), Env(0.0005f, 0.008f)});
  s.Add(Tone{Wave::Triangle, at, 0.08f, r.Range(1500, 2200), 0, 0.15f, 0.5f, 0, 6, Env(0.001f, 0.02f)});
  s.Normalize(0.7f);
  return s;
}

SoundBuffer Oof(RandomStream& r) {
  SoundBuffer s(0.45f);
  const float pitch = r.Range(170, 260);
  // "Oo": low first and second formants; a short breath before it.
  s.Add(Noise{0, 0.06f, 0.25f, 2000, 0, false, static_cast<unsigned>(r.Next()), Env(0.005f, 0.03f)});
  Vowel v;
  v.start = 0.02f;
  v.duration = r.Range(0.28f, 0.4f);
  v.pitch = pitch;
  // The end pitch is a fraction of the start, so the voice always drops: 200 with a factor of 0.7
  // ends at 140.
  v.endPitch = pitch * r.Range(0.6f, 0.75f);
  v.formants[0] = r.Range(300, 380);
  v.formants[1] = r.Range(700, 900);
  v.formants[2] = 2300;
  v.volume = 0.8f;
  v.envelope = Env(0.02f, 0.15f, 0.06f);
  s.Add(v);
  s.Normalize(0.9f);
  return s;
}

// The variant picks the key of the jingle and must not be negative, because it indexes the key
// table through a remainder. Variants 0 to 3 get different keys, and 4 would repeat the first.
SoundBuffer BattleCry(RandomStream& r, int variant) {
  SoundBuffer s(1.8f);
  // A shouted "HEY!" first, then a tinny jingle like an advert that will not stop.
  Vowel hey;
  hey.duration = 0.32f;
  hey.pitch = r.Range(320, 420);
  hey.endPitch = hey.pitch * 1.15f;
  hey.formants[0] = 700;
  hey.formants[1] = 1800;
  hey.formants[2] = 2600;
  hey.volume = 0.8f;
  hey.envelope = Env(0.03f, 0.25f, 0.05f);
  s.Add(Noise{0, 0.05f, 0.3f, 5000, 0, true, static_cast<unsigned>(r.Next()), Env(0.002f, 0.02f)});
  s.Add(hey);

  const int keys[] = {72, 74, 77, 69};
  const int root = keys[variant % 4];
  const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
  const float step = r.Range(0.085f, 0.11f);
  float t = 0.36f;
  for (int n = 0; n < 9; ++n) {
    // The upper bound of Int is exclusive and matches the eight entries of the scale; change both
    // together.
    const int note = root + scale[r.Int(0, 8)];
    // The ninth note is held for four steps, while the others stop at 0.9 of a step to leave a
    // small gap.
    const float length = n == 8 ? step * 4 : step * 0.9f;
    s.Add(Tone{Wave::Square, t, length, NoteFrequency(note), 0, 0.22f, 0.25f, n == 8 ? 0.02f : 0, 7, Env(0.003f, n == 8 ? 0.5f : 0.08f, 0.02f)});
    s.Add(Tone{Wave::Square, t, length, NoteFrequency(note + 12), 0, 0.06f, 0.125f, 0, 6, Env(0.003f, 0.06f, 0.02f)});
    t += step;
  }
  // The "ta-da" chord under the last note.
  for (int interval : {0, 4, 7}) {
    // The loop has already moved t one step past the last note, hence the subtraction. With the
    // longest step, 0.11, the chord starts at 1.24 s and ends at 1.79 s, just inside the 1.8 s
    // buffer.
    s.Add(FmTone{t - step, 0.55f, NoteFrequency(root - 12 + interval), 1, 2.5f, 0.4f, 0.18f, Env(0.01f, 0.3f, 0.05f)});
  }
  s.Normalize(0.9f);
  return s;
}

SoundBuffer HitSound(RandomStream& r) {
  SoundBuffer s(0.35f);
  const float pitch = r.Range(500, 900);
  s.Add(Tone{Wave::Square, 0, 0.18f, pitch, pitch * 0.25f, 0.5f, 0.4f, 0, 6, Env(0.001f, 0.06f)});
  s.Add(Tone{Wave::Saw, 0, 0.12f, pitch * 1.5f, pitch * 0.5f, 0.25f, 0.5f, 0, 6, Env(0.001f, 0.04f)});
  s.Add(Noise{0, 0.15f, 0.6f, 4000, 800, false, static_cast<unsigned>(r.Next()), Env(0.001f, 0.03f)});
  s.Normalize(0.85f);
  return s;
}

// Takes no random stream, so the four rising chimes are the same for every seed. The last starts
// at 0.21 s and ends at 0.61 s.
SoundBuffer PickupHealth() {
  SoundBuffer s(0.7f);
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    const float at = static_cast<float>(i) * 0.07f;
    s.Add(FmTone{at, 0.4f, NoteFrequency(notes[i]), 3.5f, 1.8f, 0.2f, 0.3f, Env(0.002f, 0.15f, 0.05f)});
  }
  s.Normalize(0.8f);
  return s;
}

SoundBuffer PickupAmmo(RandomStream& r) {
  SoundBuffer s(0.5f);
  for (float at : {0.0f, 0.09f}) {
    s.Add(Noise{at, 0.03f, 0.8f, 7000, 0, true, static_cast<unsigned>(r.Next()), Env(0.0005f, 0.006f)});
    s.Add(Tone{Wave::Triangle, at, 0.06f, 2400, 1800, 0.3f, 0.5f, 0, 6, Env(0.0005f, 0.015f)});
  }
  // The closing blip glides up 12 semitones, exactly one octave.
  s.Add(Tone{Wave::Square, 0.18f, 0.22f, NoteFrequency(76), NoteFrequency(88), 0.25f, 0.25f, 0, 6, Env(0.005f, 0.1f, 0.04f)});
  s.Normalize(0.8f);
  return s;
}

// Twelve bars at 120 beats a minute: 24 seconds that wrap into themselves.
SoundBuffer ArenaMusic(RandomStream& r) {
  constexpr float kBeat = 0.5f;  // seconds
  constexpr int kBars = 12;
  SoundBuffer s(kBars * 4 * kBeat, true);
  // A minor: Am F C G, Am F C G, Dm F G E (the E leads back into the first Am).
  const int roots[kBars] = {57, 53, 48, 55, 57, 53, 48, 55, 50, 53, 55, 52};
  const bool minor[kBars] = {true, false, false, false, true, false, false, false, true, false, false, false};
  const int pentatonic[] = {0, 3, 5, 7, 10, 12, 15, 17};
  for (int bar = 0; bar < kBars; ++bar) {
    const float barStart = static_cast<float>(bar) * 4 * kBeat;
    const int root = roots[bar];
    // Semitones from root to third: 3 makes the chord minor, 4 major. Root 57 in a minor bar gives
    // 57, 60 and 64.
    const int third = minor[bar] ? 3 : 4;
    // Bass: eighth notes jumping between root and octave.
    for (int e = 0; e < 8; ++e) {
      const int note = root - 12 + (e % 2 == 1 ? 12 : 0);
      s.Add(Tone{Wave::Triangle, barStart + static_cast<float>(e) * kBeat / 2, kBeat / 2, NoteFrequency(note), 0, 0.38f, 0.5f, 0, 6, Env(0.004f, 0.18f, 0.02f)});
    }
    // Arpeggio: sixteenths over the chord, thin and quiet.
    const int chord[] = {0, third, 7, 12};
    for (int q = 0; q < 16; ++q) {
      // For root 57 this cycles through 69, 72, 76 and 81, four times a bar.
      const int note = root + 12 + chord[q % 4];
      s.Add(Tone{Wave::Square, barStart + static_cast<float>(q) * kBeat / 4, kBeat / 4, NoteFrequency(note), 0, 0.07f, 0.125f, 0, 6, Env(0.002f, 0.05f, 0.01f)});
    }
    // Lead: a pentatonic tune in A, with rests; the last third climbs an octave.
    const int lift = bar >= 8 ? 12 : 0;
    for (int e = 0; e < 8; ++e) {
      // A rest skips the remaining draws for this eighth, so changing the rest chance also shifts
      // the later notes and drum noise.
      if (r.Unit() < 0.3f) continue;
      // The tune counts from a fixed 69 rather than the bar's root, so it stays in one key while
      // the chords change beneath it.
      const int note = 69 + lift + pentatonic[r.Int(0, 8)];
      // Only the fourth and eighth eighths can be held, and only they make this extra draw. A held
      // note lasts 0.5 s instead of 0.225 s. In the last bar it can run from 23.75 s to 24.25 s,
      // which relies on the buffer wrapping.
      const bool held = e % 4 == 3 && r.Unit() < 0.5f;
      s.Add(Tone{Wave::Square, barStart + static_cast<float>(e) * kBeat / 2, held ? kBeat : kBeat / 2 * 0.9f, NoteFrequency(note), 0, 0.13f, 0.25f, 0.012f, 5.5f, Env(0.005f, 0.35f, 0.02f)});
    }
    // Drums: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
    for (int beat = 0; beat < 4; ++beat) {
      const float at = barStart + static_cast<float>(beat) * kBeat;
      if (beat % 2 == 0) {
        s.Add(Tone{Wave::Sine, at, 0.2f, 130, 42, 0.8f, 0.5f, 0, 6, Env(0.001f, 0.08f)});
      } else {
        s.Add(Noise{at, 0.16f, 0.35f, 5000, 1500, false, static_cast<unsigned>(r.Next()), Env(0.001f, 0.05f)});
        s.Add(Tone{Wave::Triangle, at, 0.08f, 190, 150, 0.2f, 0.5f, 0, 6, Env(0.001f, 0.03f)});
      }
    }
    for (int e = 0; e < 8; ++e) {
      s.Add(Noise{barStart + static_cast<float>(e) * kBeat / 2, 0.04f, e % 2 ? 0.1f : 0.16f, 7000, 0, true, static_cast<unsigned>(r.Next()), Env(0.0005f, 0.012f)});
    }
  }
  s.Normalize(0.8f);
  return s;
}

}  // namespace

std::vector<std::string> WriteSounds(const std::string& soundsDir, unsigned seed) {
  // An existing directory is fine; a real failure throws here, before any sound is made.
  std::filesystem::create_directories(soundsDir);
  std::vector<std::string> written;
  auto save = [&](const SoundBuffer& sound, const std::string& name) {
    // Music is long: kept as OGG; the short effects stay WAV, decoded in no time.
    const std::string path = (std::filesystem::path(soundsDir) / name).string();
    const bool ogg = name.ends_with(".ogg");
    // A failed save leaves the name out of the returned list, and generation carries on with the
    // next sound.
    if (ogg ? !sound.SaveOgg(path, 2) : !sound.SaveWav(path)) {
      if (!ogg) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
      return;
    }
    written.push_back(name);
  };
  RandomStream random(seed);
  using Recipe = std::function<SoundBuffer(RandomStream&, int)>;
  // The lambdas give all recipes one signature; only battle_cry uses the variant number. Array
  // order is also draw order, so a family inserted here changes the sounds of those after it.
  const std::pair<const char*, Recipe> families[] = {
      {"punch", [](RandomStream& r, int) { return Punch(r); }},
      {"power_punch", [](RandomStream& r, int) { return PowerPunch(r); }},
      {"shot", [](RandomStream& r, int) { return Shot(r); }},
      {"reload", [](RandomStream& r, int) { return Reload(r); }},
      {"inspect", [](RandomStream& r, int) { return Inspect(r); }},
      {"oof", [](RandomStream& r, int) { return Oof(r); }},
      {"battle_cry", [](RandomStream& r, int v) { return BattleCry(r, v); }},
      {"hit", [](RandomStream& r, int) { return HitSound(r); }},
  };
  for (const auto& [name, recipe] : families) {
    // Variants count from 0 inside the recipes but from 1 in file names, giving punch_1.wav to
    // punch_4.wav.
    for (int v = 0; v < 4; ++v) save(recipe(random, v), std::string(name) + "_" + std::to_string(v + 1) + ".wav");
  }
  save(PickupHealth(), "pickup_health.wav");
  save(PickupAmmo(random), "pickup_ammo.wav");
  save(ArenaMusic(random), "music_arena.ogg");
  return written;
}

}  // namespace zarnik::assetgen
