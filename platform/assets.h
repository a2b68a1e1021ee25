// Names of assets a Script can hold: pictures, sound clips and template objects.
#pragma once

#include <string>

namespace zk {

// A picture, named by its path under assets/ (for example "textures/ads/net_1_a.png"),
// or a picture downloaded at run time (then `runtimeId` is non-zero).
struct TextureRef {
  std::string path;
  int runtimeId = 0;
  bool Empty() const { return path.empty() && runtimeId == 0; }
  bool operator==(const TextureRef&) const = default;
};

// A sound clip, named by its path under assets/ (for example "sounds/punch_1.wav").
struct ClipRef {
  std::string path;
  bool Empty() const { return path.empty(); }
  bool operator==(const ClipRef&) const = default;
};

// A template object, named by its file under assets/templates/ without the extension.
struct TemplateRef {
  std::string name;
  bool Empty() const { return name.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

}  // namespace zk
