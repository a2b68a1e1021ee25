// The generator's small synthesiser: a mono sample buffer, tones, noise, FM and vowels, WAV output.
#pragma once

#include <string>
#include <vector>

namespace zarnik::assetgen {

inline constexpr int kSampleRate = 22050;  // samples per second, mono

enum class Wave { Sine, Square, Saw, Triangle };

// How loudness moves over a note: a linear rise, then an exponential fall.
struct Envelope {
  float attack = 0.005f;   // seconds to full volume
  float decay = 0.2f;      // seconds for the volume to fall to about a third; 0 holds
  float release = 0.01f;   // seconds of linear fade at the very end, against clicks
};

struct Tone {
  Wave wave = Wave::Sine;
  float start = 0;          // seconds
  float duration = 0.2f;    // seconds
  float frequency = 440;    // hertz at the start
  float endFrequency = 0;   // hertz at the end (an exponential sweep); 0 keeps the pitch
  float volume = 0.5f;
  float duty = 0.5f;        // of the square wave
  float vibrato = 0;        // depth as a fraction of the pitch
  float vibratoRate = 6;    // hertz
  Envelope envelope;
};

struct Noise {
  float start = 0;            // seconds
  float duration = 0.1f;      // seconds
  float volume = 0.5f;
  float lowpass = 8000;       // hertz at the start
  float endLowpass = 0;       // hertz at the end; 0 keeps it
  bool highpass = false;      // keep what the lowpass would remove instead
  unsigned seed = 1;
  Envelope envelope;
};

// An FM voice: a sine carrier whose phase is pushed by a sine modulator.
struct FmTone {
  float start = 0;          // seconds
  float duration = 0.3f;    // seconds
  float frequency = 220;    // hertz
  float ratio = 1;          // modulator frequency over carrier frequency
  float index = 2;          // modulation depth at the start
  float endIndex = 0.5f;    // modulation depth at the end
  float volume = 0.4f;
  Envelope envelope;
};

// A sung or shouted vowel: harmonics of a gliding pitch shaped by three formants.
struct Vowel {
  float start = 0;            // seconds
  float duration = 0.3f;      // seconds
  float pitch = 200;          // hertz at the start
  float endPitch = 150;       // hertz at the end
  float formants[3] = {350, 800, 2400};  // hertz
  float volume = 0.5f;
  Envelope envelope;
};

class SoundBuffer {
 public:
  // `loop` makes sounds that run past the end continue at the start, for seamless music.
  explicit SoundBuffer(float seconds, bool loop = false);

  float Seconds() const { return static_cast<float>(samples_.size()) / kSampleRate; }
  const std::vector<float>& Samples() const { return samples_; }

  void Add(const Tone& tone);
  void Add(const Noise& noise);
  void Add(const FmTone& tone);
  void Add(const Vowel& vowel);

  // A little echo: the buffer is mixed with itself `delay` seconds later.
  void Echo(float delay, float feedback);
  // Scales so the loudest sample is `peak` (0..1).
  void Normalize(float peak);
  // Writes 16-bit mono PCM.
  bool SaveWav(const std::string& path) const;
  // Writes Ogg Vorbis at oggenc's `quality` (Debian's vorbis-tools), about a tenth of the WAV's
  // size. oggenc runs without a shell and with a fixed serial number, so the same sound gives
  // the same file; false (and a message) when it cannot.
  bool SaveOgg(const std::string& path, int quality) const;

 private:
  void Mix(long index, float value);
  std::vector<float> samples_;
  bool loop_;
};

// The frequency of a MIDI note number (69 is A 440 Hz).
float NoteFrequency(int midiNote);

}  // namespace zarnik::assetgen
