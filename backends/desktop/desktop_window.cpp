// The GLFW window and its input collection; GLFW is started with the first window and stopped with the last.
#include "backends/gles/gl_window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace zk::gles {
namespace {

// Opens GLFW windows with an OpenGL ES 3.0 context and turns their events into one input snapshot
// per poll. A count of open windows decides when GLFW is started and stopped, and the last GLFW
// error is kept for the message of a failed opening. Events gather in a pending state during the
// poll, which is then copied into the current input, with the gamepad added by direct query. The
// windowed size and position are remembered so that leaving fullscreen can restore them.
int gOpenWindows = 0;
std::string gLastGlfwError;

// Keeps the text for Open to quote when it fails. Without a description the code stands in, as in
// "GLFW error 65542".
void RememberGlfwError(int code, const char* description) {
  gLastGlfwError = description ? description : ("GLFW error " + std::to_string(code));
}

GLFWwindow* CreateContextWindow(const WindowOptions& options, int contextApi) {
  // Hints outlast a call, so they are reset before each try; otherwise a window would inherit what
  // an earlier one had set.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, contextApi);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  GLFWmonitor* monitor = nullptr;
  int width = options.width;
  int height = options.height;
  if (options.fullscreen) {
    monitor = glfwGetPrimaryMonitor();
    // Taking the monitor's current mode avoids a change of resolution. Without a monitor or a
    // mode, the requested width and height stand.
    if (const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr) {
      width = mode->width;
      height = mode->height;
    }
  }
  return glfwCreateWindow(width, height, options.title.c_str(), monitor, nullptr);
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::Open(const WindowOptions& options, std::string& error, LogSink log) {
  // Set before glfwInit, which GLFW allows, so that a failing start already leaves its text for
  // the message below.
  glfwSetErrorCallback(RememberGlfwError);
  if (gOpenWindows == 0 && glfwInit() != GLFW_TRUE) {
    error = "no display found; run with --headless (" + gLastGlfwError + ")";
    return nullptr;
  }
  // The native context API first; Mesa's EGL as the second try.
  GLFWwindow* window = CreateContextWindow(options, GLFW_NATIVE_CONTEXT_API);
  if (window == nullptr) window = CreateContextWindow(options, GLFW_EGL_CONTEXT_API);
  if (window == nullptr) {
    error = "no OpenGL ES 3.0 window could be opened; run with --headless (" + gLastGlfwError + ")";
    if (gOpenWindows == 0) glfwTerminate();
    return nullptr;
  }
  // Counted only once a window exists, to match the destructor, which takes one off for each
  // window it destroys.
  ++gOpenWindows;
  std::unique_ptr<GlWindow> self(new GlWindow());
  self->window_ = window;
  self->log_ = SinkOrStderr(std::move(log));
  self->fullscreen_ = options.fullscreen;
  self->windowedSize_ = {options.width, options.height};
  self->Listen(window);
  glfwMakeContextCurrent(window);
  glfwSwapInterval(options.vsync ? 1 : 0);
  return self;
}

GlWindow::~GlWindow() {
  if (window_ == nullptr) return;
  glfwDestroyWindow(window_);
  if (--gOpenWindows == 0) glfwTerminate();
}

void GlWindow::PollInput() {
  // Held state carries over; the edges and motion start afresh.
  pending_.keysPressed.clear();
  pending_.keysReleased.clear();
  pending_.keysPressedWithAlt.clear();
  pending_.mousePressed = {};
  pending_.mouseReleased = {};
  pending_.mouseDelta = {0.0f, 0.0f};
  pending_.scroll = {0.0f, 0.0f};
  pending_.textTyped.clear();
  // Saved here because copying pending_ over input_ also replaces the gamepad, and the button
  // edges need the state of the last poll.
  const GamepadInput previousPad = input_.gamepad;
  glfwPollEvents();
  input_ = pending_;

  GamepadInput pad;
  // The first joystick with a gamepad mapping wins. With none, pad keeps its default values.
  for (int joystick = GLFW_JOYSTICK_1; joystick <= GLFW_JOYSTICK_LAST; ++joystick) {
    GLFWgamepadstate state;
    if (glfwJoystickIsGamepad(joystick) && glfwGetGamepadState(joystick, &state)) {
      pad.connected = true;
      const char* name = glfwGetGamepadName(joystick);
      pad.name = name ? name : "";
      for (std::size_t a = 0; a < pad.axes.size(); ++a) pad.axes[a] = state.axes[a];
      for (std::size_t b = 0; b < pad.buttonsDown.size(); ++b) pad.buttonsDown[b] = state.buttons[b] == GLFW_PRESS;
      break;
    }
  }
  SetGamepadEdges(pad, previousPad);
  input_.gamepad = pad;
}

void GlWindow::SwapBuffers() { glfwSwapBuffers(window_); }
bool GlWindow::ShouldClose() const { return glfwWindowShouldClose(window_) == GLFW_TRUE; }
void GlWindow::RequestClose() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }

void GlWindow::SetCursorLocked(bool locked) {
  cursorLocked_ = locked;
  glfwSetInputMode(window_, GLFW_CURSOR, locked ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL);
  if (locked && glfwRawMouseMotionSupported()) glfwSetInputMode(window_, GLFW_RAW_MOUSE_MOTION, GLFW_TRUE);
  haveCursor_ = false;
}

void GlWindow::SetCursorVisible(bool visible) {
  if (cursorLocked_) return;  // a locked cursor stays hidden
  glfwSetInputMode(window_, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

void GlWindow::SetFullscreen(bool fullscreen) {
  if (fullscreen == fullscreen_) return;
  if (fullscreen) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr) {
      log_("window: no monitor to go fullscreen on");
      return;
    }
    // Read while still windowed, since the way back needs them: a window of 1280 by 720 at (100,
    // 80) returns to just that.
    glfwGetWindowPos(window_, &windowedPosition_.x, &windowedPosition_.y);
    glfwGetWindowSize(window_, &windowedSize_.x, &windowedSize_.y);
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
  } else {
    glfwSetWindowMonitor(window_, nullptr, windowedPosition_.x, windowedPosition_.y, windowedSize_.x,
                         windowedSize_.y, GLFW_DONT_CARE);
  }
  fullscreen_ = fullscreen;
}

void GlWindow::SetWindowSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  // In fullscreen only the remembered size changes: a request for 1600 by 900 takes effect on the
  // return to windowed mode.
  windowedSize_ = {width, height};
  if (!fullscreen_) glfwSetWindowSize(window_, width, height);
}

void GlWindow::SetVsync(bool on) {
  // The swap interval acts on the current context, so this window's context becomes current and
  // stays so afterwards.
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(on ? 1 : 0);
}

void GlWindow::SetTitle(const std::string& title) { glfwSetWindowTitle(window_, title.c_str()); }
double GlWindow::Time() const { return glfwGetTime(); }

}  // namespace zk::gles
