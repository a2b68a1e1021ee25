// Surfaceless EGL on Mesa: a GLES3 context for tests and tools that have no display.
#include "backends/desktop/offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>

namespace zk::desktop {

// Brings up an EGL display and a GLES context with no surface, then creates a framebuffer with
// colour and depth renderbuffers as the drawing target, since without a surface there is no
// default one. Each step needs the one before: display, initialisation, context, making it
// current, and only then GL calls. On success the context is current on the calling thread and the
// framebuffer is left bound. The destructor undoes the steps in reverse and needs that context
// still current.
std::unique_ptr<OffscreenContext> OffscreenContext::Create(glm::ivec2 size, std::string& error) {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay display = EGL_NO_DISPLAY;
  if (getPlatformDisplay != nullptr) {
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  // Covers both a missing entry point and a platform that is refused.
  if (display == EGL_NO_DISPLAY) {
    error = "no surfaceless EGL display";
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
    error = "EGL would not initialise";
    return nullptr;
  }
  eglBindAPI(EGL_OPENGL_ES_API);
  // The surface type is spelled out because EGL otherwise asks for window-capable configs.
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configCount = 0;
  eglChooseConfig(display, configAttributes, &config, 1, &configCount);
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  // Without a matching config the context is requested with none, which works where EGL supports
  // configless contexts.
  EGLContext context = eglCreateContext(display, configCount > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                        contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    error = "no GLES 3.0 context from EGL";
    eglTerminate(display);
    return nullptr;
  }
  if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
    error = "EGL cannot make a surfaceless context current";
    eglDestroyContext(display, context);
    eglTerminate(display);
    return nullptr;
  }
  // The private constructor rules out std::make_unique. From here on the object owns the display
  // and context, so later exits need no cleanup of their own.
  std::unique_ptr<OffscreenContext> self(new OffscreenContext());
  self->display_ = display;
  self->context_ = context;
  self->size_ = size;
  glGenFramebuffers(1, &self->framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, self->framebuffer_);
  glGenRenderbuffers(1, &self->color_);
  glBindRenderbuffer(GL_RENDERBUFFER, self->color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, self->color_);
  glGenRenderbuffers(1, &self->depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, self->depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, self->depth_);
  // Returning null destroys `self`, whose destructor releases the GL objects, the context and the
  // display.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "the offscreen framebuffer is incomplete";
    return nullptr;
  }
  return self;
}

OffscreenContext::~OffscreenContext() {
  if (context_ == nullptr) return;
  // GL names can only be deleted while their context is current, so this precedes the release
  // below.
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  eglTerminate(display_);
}

std::string OffscreenContext::RendererName() const {
  // glGetString may return null, from which a std::string must not be built.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

}  // namespace zk::desktop
