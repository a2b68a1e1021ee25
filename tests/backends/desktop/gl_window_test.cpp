// The window: a clear error without a display, and a working context and input with one.
#include "backends/gles/gl_window.h"

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdlib>

#include "tests/support/scoped_env.h"

namespace zk::gles {
namespace {

TEST(GlWindow, WithoutADisplayOpenFailsWithAnErrorToPrint) {
  // Both variables are overridden because a desktop may offer X11, Wayland or both, and one left
  // in place could let Open succeed.
  ScopedEnv noX("DISPLAY", nullptr);
  ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
  std::string error;
  std::unique_ptr<GlWindow> window = GlWindow::Open({}, error);
  EXPECT_EQ(window, nullptr);
  EXPECT_NE(error.find("no display found; run with --headless"), std::string::npos) << error;
}

TEST(GlWindow, OpensAGles3ContextWhereThereIsADisplay) {
  // The check looks at DISPLAY alone, so a session that offers just Wayland skips this test too.
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY (run under xvfb-run to include this)";
  WindowOptions options;
  options.width = 320;
  options.height = 200;
  options.visible = false;
  std::string error;
  std::unique_ptr<GlWindow> window = GlWindow::Open(options, error);
  ASSERT_NE(window, nullptr) << error;
  // glGetString needs a current context and gives null without one, which std::string can't be
  // built from. The line relies on Open leaving its context current on this thread.
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_NE(version.find("OpenGL ES 3"), std::string::npos) << version;
  EXPECT_EQ(window->FramebufferSize(), glm::ivec2(320, 200));
  window->PollInput();
  EXPECT_TRUE(window->Input().keysPressed.empty());
  EXPECT_EQ(window->Input().mouseDelta, glm::vec2(0.0f));
  EXPECT_FALSE(window->ShouldClose());
  window->RequestClose();
  // The request shows at once, with no PollInput in between.
  EXPECT_TRUE(window->ShouldClose());
}

}  // namespace
}  // namespace zk::gles
