// Our own small WAV reader, and OGG decoding through stb_vorbis.
#include "backends/gles/pcm_clip.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace zk::gles {
namespace {

// Little-endian whatever the machine, and needs no alignment. Each byte is widened first, since
// shifting a promoted signed int by 24 could reach its sign bit. Bytes 44 AC 00 00 (hex) give
// 44100. The caller makes sure that four bytes are there.
std::uint32_t ReadU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}
std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

// Only `text` is folded to lower case, so `tail` must be given in lower case: ".ogg" then matches
// "A.OGG" too.
bool EndsWith(const std::string& text, const std::string& tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const char c = text[text.size() - tail.size() + i];
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // may be; hence the cast.
    if (std::tolower(static_cast<unsigned char>(c)) != tail[i]) return false;
  }
  return true;
}

}  // namespace

double PcmClip::Duration() const {
  // A clip not yet filled in has no rate or channels, and this keeps the division away from zero.
  if (sampleRate <= 0 || channels <= 0) return 0.0;
  // The samples are interleaved, so 88200 of them in stereo at 44100 per second last one second.
  return static_cast<double>(samples.size()) / channels / sampleRate;
}

// Walks the chunks until the first data chunk, which ends the reading. The format fields go into
// `clip` before they are checked, so after a false return its contents are not to be used.
bool DecodeWav(const std::vector<std::uint8_t>& bytes, PcmClip& clip, std::string* error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return Fail(error, "not a RIFF WAVE file");
  }
  bool haveFormat = false;
  int bitsPerSample = 0;
  // The chunks begin after "RIFF", a four-byte size and "WAVE". That size is not looked at; the
  // length of `bytes` bounds the walk.
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint32_t size = ReadU32(chunk + 4);
    const std::size_t bodyAt = at + 8;
    // Cannot wrap below zero, because the loop condition leaves room for the eight-byte chunk
    // header.
    const std::size_t available = bytes.size() - bodyAt;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The fields read below end at byte 16 of the body, so both the declared size and the bytes
      // present must cover them.
      if (size < 16 || available < 16) return Fail(error, "format chunk too short");
      const std::uint8_t* body = chunk + 8;
      const std::uint16_t format = ReadU16(body);
      clip.channels = ReadU16(body + 2);
      clip.sampleRate = static_cast<int>(ReadU32(body + 4));
      bitsPerSample = ReadU16(body + 14);
      // 0xFFFE is the extensible header; its sub-format must still be integer PCM.
      if (format != 1 && format != 0xFFFE) return Fail(error, "not integer PCM");
      if (clip.channels < 1 || clip.channels > 2) return Fail(error, "only mono and stereo are read");
      if (bitsPerSample != 8 && bitsPerSample != 16) return Fail(error, "only 8- and 16-bit samples are read");
      if (clip.sampleRate <= 0) return Fail(error, "bad sample rate");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The sample width and channel count are needed to unpack the data, so the format has to
      // come first.
      if (!haveFormat) return Fail(error, "data chunk before format chunk");
      // A truncated file keeps the samples that are there.
      const std::size_t length = std::min<std::size_t>(size, available);
      const std::uint8_t* body = chunk + 8;
      clip.samples.clear();
      if (bitsPerSample == 16) {
        // Halving drops an odd last byte, which would be half a sample.
        clip.samples.resize(length / 2);
        for (std::size_t i = 0; i < clip.samples.size(); ++i) {
          clip.samples[i] = static_cast<std::int16_t>(ReadU16(body + i * 2));
        }
      } else {
        clip.samples.resize(length);
        for (std::size_t i = 0; i < length; ++i) {
          // 8-bit WAV samples are unsigned with silence at 128. They are centred and scaled to the
          // 16-bit range: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
          clip.samples[i] = static_cast<std::int16_t>((static_cast<int>(body[i]) - 128) << 8);
        }
      }
      // Keeps whole frames only: five stereo samples become four, so left and right stay paired.
      // The format check has ruled out zero channels.
      clip.samples.resize(clip.samples.size() - clip.samples.size() % clip.channels);
      return true;
    }
    // Chunks are padded to an even length.
    at = bodyAt + size + (size & 1u);
  }
  return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

bool DecodeOgg(const std::vector<std::uint8_t>& bytes, PcmClip& clip, std::string* error) {
  int channels = 0;
  int sampleRate = 0;
  short* output = nullptr;
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels,
                                              &sampleRate, &output);
  // The decoder returns a negative number on failure, otherwise the samples per channel.
  if (frames < 0 || output == nullptr) return Fail(error, "not a readable Ogg Vorbis stream");
  if (channels < 1 || channels > 2) {
    // The decoder allocates the buffer with malloc and leaves it to the caller, so each way out
    // from here on must free it.
    std::free(output);
    return Fail(error, "only mono and stereo are read");
  }
  clip.channels = channels;
  clip.sampleRate = sampleRate;
  // `frames` counts per channel, so the interleaved total is that times the channels.
  clip.samples.assign(output, output + static_cast<std::size_t>(frames) * channels);
  std::free(output);
  return true;
}

bool LoadPcmClip(const std::string& path, PcmClip& clip, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return Fail(error, "file not found");
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  // Any other extension goes to the WAV reader, which refuses what lacks the RIFF header.
  if (EndsWith(path, ".ogg")) return DecodeOgg(bytes, clip, error);
  return DecodeWav(bytes, clip, error);
}

}  // namespace zk::gles
