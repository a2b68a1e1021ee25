// Oscillators are integrated sample by sample so pitch sweeps stay smooth.
#include "synth.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "random_stream.h"

// Adds voices sample by sample into one mono float buffer, then levels it and writes it out. Each
// Add overload turns its start and duration into sample counts, runs its own oscillator or filter,
// shapes the result with Gain and passes it to Mix, which wraps or drops what falls outside. Sums
// are not limited along the way, so Normalize belongs after the last Add and before saving, where
// SaveWav clips beyond 1. SaveOgg goes through a temporary WAV that oggenc encodes.
extern char** environ;

namespace zarnik::assetgen {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// The three stages multiply. With attack 0.1, decay 0.5, release 0.2 and duration 0.9, the gain at
// 0.6 s is exp(-1), about 0.37; at 0.8 s the fade halves exp(-1.4) to about 0.12.
float Gain(const Envelope& e, float t, float duration) {
  float g = e.attack > 0 ? std::min(1.0f, t / e.attack) : 1.0f;
  if (e.decay > 0 && t > e.attack) g *= std::exp(-(t - e.attack) / e.decay);
  const float left = duration - t;
  if (e.release > 0 && left < e.release) g *= std::max(0.0f, left / e.release);
  return g;
}

float Oscillate(Wave wave, float phase, float duty) {
  // Keeps the fractional part, so the phase may grow without limit and waves are defined on 0 to
  // 1.
  const float p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine: return std::sin(p * kTwoPi);
    case Wave::Square: return p < duty ? 1.0f : -1.0f;
    case Wave::Saw: return 2.0f * p - 1.0f;
    case Wave::Triangle: return 1.0f - 4.0f * std::fabs(p - 0.5f);
  }
  return 0;
}

float Sweep(float from, float to, float t, float duration) {
  // A target of zero means no sweep, and it could not be reached by an exponential anyway. The
  // start value must be above zero because it divides the target; 90 to 60 Hz passes about 73.5
  // halfway.
  if (to <= 0 || duration <= 0) return from;
  return from * std::pow(to / from, std::min(1.0f, t / duration));
}

void WriteU32(std::ofstream& out, std::uint32_t v) {
  // Bytes are split by hand, lowest first, because WAV is little-endian whatever the host is.
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
  out.write(b, 4);
}
void WriteU16(std::ofstream& out, std::uint16_t v) {
  const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
  out.write(b, 2);
}

}  // namespace

float NoteFrequency(int midiNote) { return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f); }

SoundBuffer::SoundBuffer(float seconds, bool loop)
    : samples_(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0f), loop_(loop) {}

void SoundBuffer::Mix(long index, float value) {
  const long size = static_cast<long>(samples_.size());
  // Also keeps the modulo below from dividing by zero.
  if (size == 0) return;
  // The second modulo handles negative indices, for which % gives a negative remainder: in a
  // buffer of 100, -3 becomes 97 and 105 becomes 5.
  if (loop_) index = ((index % size) + size) % size;
  if (index < 0 || index >= size) return;
  samples_[static_cast<std::size_t>(index)] += value;
}

void SoundBuffer::Add(const Tone& tone) {
  const long first = std::lround(tone.start * kSampleRate);
  const long count = std::lround(tone.duration * kSampleRate);
  float phase = 0;
  for (long i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    float f = Sweep(tone.frequency, tone.endFrequency, t, tone.duration);
    if (tone.vibrato > 0) f *= 1.0f + tone.vibrato * std::sin(kTwoPi * tone.vibratoRate * t);
    phase += f / kSampleRate;
    Mix(first + i, Oscillate(tone.wave, phase, tone.duty) * tone.volume * Gain(tone.envelope, t, tone.duration));
  }
}

void SoundBuffer::Add(const Noise& noise) {
  RandomStream random(noise.seed);
  const long first = std::lround(noise.start * kSampleRate);
  const long count = std::lround(noise.duration * kSampleRate);
  float low = 0;
  for (long i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float cutoff = Sweep(noise.lowpass, noise.endLowpass, t, noise.duration);
    // The coefficient of a one-pole lowpass: 300 Hz gives about 0.08, so the output follows the
    // noise slowly, and 5000 Hz about 0.76. It is recomputed per sample because the cutoff may
    // sweep.
    const float a = 1.0f - std::exp(-kTwoPi * cutoff / kSampleRate);
    const float white = random.Signed();
    low += a * (white - low);
    const float value = noise.highpass ? white - low : low;
    Mix(first + i, value * noise.volume * Gain(noise.envelope, t, noise.duration));
  }
}

void SoundBuffer::Add(const FmTone& tone) {
  const long first = std::lround(tone.start * kSampleRate);
  const long count = std::lround(tone.duration * kSampleRate);
  float carrier = 0, modulator = 0;
  for (long i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float index = tone.index + (tone.endIndex - tone.index) * std::min(1.0f, t / tone.duration);
    carrier += tone.frequency / kSampleRate;
    modulator += tone.frequency * tone.ratio / kSampleRate;
    const float value = std::sin(kTwoPi * carrier + index * std::sin(kTwoPi * modulator));
    Mix(first + i, value * tone.volume * Gain(tone.envelope, t, tone.duration));
  }
}

void SoundBuffer::Add(const Vowel& vowel) {
  const long first = std::lround(vowel.start * kSampleRate);
  const long count = std::lround(vowel.duration * kSampleRate);
  constexpr int kHarmonics = 40;
  float phase = 0;
  for (long i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    // A little pitch wobble keeps it from sounding like a pure organ.
    const float f0 = Sweep(vowel.pitch, vowel.endPitch, t, vowel.duration) * (1.0f + 0.01f * std::sin(kTwoPi * 5.5f * t));
    phase += f0 / kSampleRate;
    float value = 0;
    for (int k = 1; k <= kHarmonics; ++k) {
      const float f = f0 * static_cast<float>(k);
      // Stops at about 10023 Hz, a little under half the sample rate, since higher harmonics would
      // fold back as false tones. Pitches up to about 250 Hz use all 40.
      if (f > kSampleRate / 2.2f) break;
      float amplitude = 0;
      for (int n = 0; n < 3; ++n) {
        // Higher formants are wider and weaker: widths 90, 150 and 210 Hz, weights 1, 1/2 and 1/3.
        const float width = 90.0f + 60.0f * static_cast<float>(n);
        const float d = (f - vowel.formants[n]) / width;
        amplitude += std::exp(-d * d) / static_cast<float>(n + 1);
      }
      value += amplitude * std::sin(kTwoPi * phase * static_cast<float>(k)) / std::sqrt(static_cast<float>(k));
    }
    Mix(first + i, value * vowel.volume * Gain(vowel.envelope, t, vowel.duration));
  }
}

void SoundBuffer::Echo(float delay, float feedback) {
  const auto offset = static_cast<std::size_t>(std::lround(delay * kSampleRate));
  if (offset == 0) return;
  // Working forward in place reads samples that already hold echoes, so repeats follow by
  // themselves: feedback 0.5 gives 0.5, 0.25, 0.125. Echoes stop at the buffer's end, even in a
  // looping one.
  for (std::size_t i = offset; i < samples_.size(); ++i) samples_[i] += samples_[i - offset] * feedback;
}

void SoundBuffer::Normalize(float peak) {
  float loudest = 0;
  for (float s : samples_) loudest = std::max(loudest, std::fabs(s));
  // Silence has no peak to scale from, and dividing by it would fill the buffer with NaN.
  if (loudest <= 0) return;
  for (float& s : samples_) s *= peak / loudest;
}

bool SoundBuffer::SaveOgg(const std::string& path, int quality) const {
  const std::string wav = path + ".tmp.wav";
  const std::string q = std::to_string(quality);
  bool ok = SaveWav(wav);
  if (ok) {
    const char* argv[] = {"oggenc", "-Q", "--serial", "1", "-q", q.c_str(), "-o", path.c_str(), wav.c_str(), nullptr};
    pid_t pid = 0;
    int status = 0;
    // Success takes all four: the program started, the wait returned this child, it exited
    // normally and its code was 0.
    ok = posix_spawnp(&pid, "oggenc", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0 &&
         waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::remove(wav.c_str());
  if (!ok) std::fprintf(stderr, "assetgen: cannot write %s (needs oggenc from vorbis-tools)\n", path.c_str());
  return ok;
}

bool SoundBuffer::SaveWav(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const auto dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
  out.write("RIFF", 4);
  // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8 of
  // the data header make 36, plus the samples.
  WriteU32(out, 36 + dataBytes);
  out.write("WAVE", 4);
  out.write("fmt ", 4);
  WriteU32(out, 16);
  WriteU16(out, 1);  // integer PCM
  WriteU16(out, 1);  // mono
  WriteU32(out, kSampleRate);
  WriteU32(out, kSampleRate * 2);
  WriteU16(out, 2);
  WriteU16(out, 16);
  out.write("data", 4);
  WriteU32(out, dataBytes);
  for (float s : samples_) {
    // Clamping first keeps the rounded value within 16 bits; full scale is 32767 either way.
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    WriteU16(out, static_cast<std::uint16_t>(v));
  }
  return static_cast<bool>(out);
}

}  // namespace zarnik::assetgen
