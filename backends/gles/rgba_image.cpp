// PNG loading and writing through stb_image and stb_image_write.
#include "backends/gles/rgba_image.h"

#include <algorithm>
#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace zk::gles {

namespace {
// Why stb_image gave up; some of its failures leave no reason (or an empty one).
const char* FailureReason() {
  const char* reason = stbi_failure_reason();
  return reason != nullptr && *reason != '\0' ? reason : "unreadable";
}
}  // namespace

std::uint32_t RgbaImage::PixelAt(int x, int y) const {
  // Widened before multiplying so that a large picture cannot overflow int; with width 10, pixel
  // (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
  return (std::uint32_t{pixels[at]} << 24) | (std::uint32_t{pixels[at + 1]} << 16) |
         (std::uint32_t{pixels[at + 2]} << 8) | std::uint32_t{pixels[at + 3]};
}

bool LoadRgbaImage(const std::string& path, RgbaImage& image, std::string* error) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 makes stb_image convert to RGBA whatever the file holds; `channels` receives the
  // file's own count and is not used.
  stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (data == nullptr) {
    if (error != nullptr) *error = FailureReason();
    return false;
  }
  image.width = width;
  image.height = height;
  image.pixels.assign(data, data + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(data);
  return true;
}

bool DecodeRgbaImage(const std::string& bytes, RgbaImage& image, std::string* error, int maxSide) {
  const auto* raw = reinterpret_cast<const stbi_uc*>(bytes.data());
  // stb_image takes the length as an int, so a huge buffer is cut to 2^30 bytes rather than
  // turning negative in the cast.
  const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), 1u << 30));
  int width = 0, height = 0, channels = 0;
  // Parses only the header, so the size can be checked before the decoder allocates; the default
  // limit of 4096 a side caps the RGBA result at 64 MiB. On any failure `image` keeps its old
  // contents.
  if (!stbi_info_from_memory(raw, length, &width, &height, &channels)) {
    if (error != nullptr) *error = FailureReason();
    return false;
  }
  if (width > maxSide || height > maxSide) {
    if (error != nullptr) *error = "larger than " + std::to_string(maxSide) + " pixels a side";
    return false;
  }
  stbi_uc* data = stbi_load_from_memory(raw, length, &width, &height, &channels, 4);
  if (data == nullptr) {
    if (error != nullptr) *error = FailureReason();
    return false;
  }
  image.width = width;
  image.height = height;
  image.pixels.assign(data, data + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(data);
  return true;
}

bool WritePng(const std::string& path, const RgbaImage& image) {
  // A buffer shorter than the stated size would be read past its end by the PNG writer; a longer
  // one passes and its surplus is ignored.
  if (image.IsEmpty() || image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
    return false;
  }
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4) != 0;
}

RgbaImage MissingTextureChecker(int size, int cell) {
  RgbaImage image;
  image.width = size;
  image.height = size;
  image.pixels.resize(static_cast<std::size_t>(size) * size * 4);
  // Keeps the divisions below from dividing by zero.
  cell = std::max(cell, 1);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // With cells of 8, (7, 0) sums to 0 and is magenta, (8, 0) sums to 1 and is white, and (8,
      // 8) sums to 2 and is magenta again.
      const bool magenta = ((x / cell) + (y / cell)) % 2 == 0;
      std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * size + x) * 4];
      p[0] = 255;
      p[1] = magenta ? 0 : 255;
      p[2] = 255;
      p[3] = 255;
    }
  }
  return image;
}

void FlipRows(RgbaImage& image) {
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  std::vector<std::uint8_t> row(stride);
  // Swaps from both ends towards the middle: of 5 rows, 0 and 4 then 1 and 3 change places and row
  // 2 stays. With height 0, bottom starts at -1 and nothing runs.
  for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = &image.pixels[top * stride];
    std::uint8_t* b = &image.pixels[bottom * stride];
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
}

}  // namespace zk::gles
