// A GLES 3.0 context without a window (Mesa's surfaceless EGL), drawing into its own framebuffer.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace zk::desktop {

class OffscreenContext {
 public:
  // Makes a current context with a colour and depth framebuffer of `size` pixels bound;
  // null with `error` set when the machine offers none.
  static std::unique_ptr<OffscreenContext> Create(glm::ivec2 size, std::string& error);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  glm::ivec2 Size() const { return size_; }
  // The GL_RENDERER string, e.g. to tell a software rasteriser.
  std::string RendererName() const;

 private:
  OffscreenContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  unsigned int framebuffer_ = 0, color_ = 0, depth_ = 0;
  glm::ivec2 size_{0};
};

}  // namespace zk::desktop
