// The headless video device and the MP4 header reader it uses for a file's length.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/headless/headless_devices.h"

namespace zk::engine {

namespace {
std::uint64_t ReadBig(std::istream& in, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<std::uint8_t>(in.get());
  return v;
}

// Looks for a box of type `want` among the boxes from the stream's position to `end`; leaves the
// stream at the start of its contents and returns where it ends, or 0 when there is none.
std::uint64_t FindBox(std::istream& in, std::uint64_t end, const char* want) {
  std::uint64_t at = static_cast<std::uint64_t>(in.tellg());
  while (at + 8 <= end) {
    in.seekg(static_cast<std::streamoff>(at));
    std::uint64_t size = ReadBig(in, 4);
    char type[4];
    in.read(type, 4);
    if (!in) return 0;
    std::uint64_t header = 8;
    if (size == 1) {
      size = ReadBig(in, 8);
      header = 16;
    } else if (size == 0) {
      size = end - at;
    }
    if (size < header || at + size > end) return 0;
    if (std::string(type, 4) == want) return at + size;
    at += size;
  }
  return 0;
}
}  // namespace

double Mp4Length(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  in.seekg(0, std::ios::end);
  const auto fileEnd = static_cast<std::uint64_t>(in.tellg());
  in.seekg(0);
  const std::uint64_t moovEnd = FindBox(in, fileEnd, "moov");
  if (moovEnd == 0) return -1;
  if (FindBox(in, moovEnd, "mvhd") == 0) return -1;
  const int version = in.get();
  in.ignore(3);  // flags
  std::uint64_t timescale = 0, duration = 0;
  if (version == 1) {
    in.ignore(16);  // creation and modification times
    timescale = ReadBig(in, 4);
    duration = ReadBig(in, 8);
  } else {
    in.ignore(8);
    timescale = ReadBig(in, 4);
    duration = ReadBig(in, 4);
  }
  if (!in || timescale == 0) return -1;
  return static_cast<double>(duration) / static_cast<double>(timescale);
}

double RecordingVideo::Open(int id, const std::string& path, bool loop) {
  (void)id;
  (void)loop;
  played.push_back(std::filesystem::path(path).filename().string());
  const double length = Mp4Length(path);
  if (length >= 0) return length;
  unreadable.push_back(path);
  return 0;
}

}  // namespace zk::engine
