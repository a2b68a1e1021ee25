// A decoded sound in memory, and the WAV and OGG readers that produce it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zk::gles {

struct PcmClip {
  int sampleRate = 0;                  // samples per second per channel
  int channels = 0;                    // 1 or 2
  std::vector<std::int16_t> samples;   // interleaved

  // Length in seconds.
  double Duration() const;
};

// Reads a RIFF WAV holding 8- or 16-bit integer PCM, mono or stereo. Unknown chunks are
// skipped; `error` says what is wrong with a file that is refused.
bool DecodeWav(const std::vector<std::uint8_t>& bytes, PcmClip& clip, std::string* error = nullptr);

// Reads an Ogg Vorbis stream.
bool DecodeOgg(const std::vector<std::uint8_t>& bytes, PcmClip& clip, std::string* error = nullptr);

// Reads a file and decodes it by its extension (.wav or .ogg).
bool LoadPcmClip(const std::string& path, PcmClip& clip, std::string* error = nullptr);

}  // namespace zk::gles
