// The page's window: the same GlWindow the desktop uses, on the browser's canvas through
// emscripten's GLFW (WebGL 2). Gamepads come from the browser's gamepad list in its standard
// layout, the cursor is locked with the page's pointer lock (the page asks the browser for it
// from the player's click on the canvas: shell.js), the canvas follows the size the page gives
// it, and fullscreen is the page's own.
#include "backends/gles/gl_window.h"

#include "backends/web/web_page.h"

#include <algorithm>
#include <array>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace zk::gles {
namespace {

constexpr const char* kCanvas = "#canvas";
std::string gLastGlfwError;
bool gLockWasActive = false;  // the page's pointer lock at the previous poll

void RememberGlfwError(int code, const char* description) {
  gLastGlfwError = description ? description : ("GLFW error " + std::to_string(code));
}

// The canvas's size on the page, in CSS pixels (the unit of mouse positions).
glm::ivec2 CanvasCssSize() {
  double w = 0, h = 0;
  if (emscripten_get_element_css_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) return {0, 0};
  return {static_cast<int>(w + 0.5), static_cast<int>(h + 0.5)};
}

// The browser's standard gamepad layout in the order of GLFW's gamepad buttons.
constexpr int kStandardButtonOf[15] = {0, 1, 2, 3, 4, 5, 8, 9, 16, 10, 11, 12, 15, 13, 14};

// The page's on-screen touch controls (shell.js) play a gamepad of their own: the stick is the
// left stick, each button the pad's button or trigger of that number (GLFW's order; 15 and 16
// are the left and right triggers), so they do what the pad's bindings say. Dragging to look
// moves like the mouse. A button pressed and let go between two frames still counts once.
constexpr int kTouchLeftTrigger = 15, kTouchRightTrigger = 16;
struct TouchControls {
  bool used = false;
  glm::vec2 stick{0.0f};
  glm::vec2 look{0.0f};  // CSS pixels dragged since the last frame
  std::array<bool, 17> held{};
  std::array<bool, 17> tapped{};  // went down since the last frame
};
TouchControls gTouch;

// The touch controls' pad for this frame, with no gamepad of the browser's connected.
GamepadInput TouchPad() {
  GamepadInput pad;
  pad.connected = true;
  pad.name = "touch controls";
  pad.axes[0] = gTouch.stick.x;
  pad.axes[1] = gTouch.stick.y;
  const auto down = [](int b) { return gTouch.held[static_cast<std::size_t>(b)] || gTouch.tapped[static_cast<std::size_t>(b)]; };
  pad.axes[4] = down(kTouchLeftTrigger) ? 1.0f : -1.0f;
  pad.axes[5] = down(kTouchRightTrigger) ? 1.0f : -1.0f;
  for (std::size_t b = 0; b < pad.buttonsDown.size(); ++b) pad.buttonsDown[b] = down(static_cast<int>(b));
  gTouch.tapped = {};
  return pad;
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::Open(const WindowOptions& options, std::string& error, LogSink log) {
  glfwSetErrorCallback(RememberGlfwError);
  if (glfwInit() != GLFW_TRUE) {
    error = "the page could not start its window (" + gLastGlfwError + ")";
    return nullptr;
  }
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glm::ivec2 size = CanvasCssSize();
  if (size.x <= 0 || size.y <= 0) size = {options.width, options.height};
  GLFWwindow* window = glfwCreateWindow(size.x, size.y, options.title.c_str(), nullptr, nullptr);
  if (window == nullptr) {
    error = "this browser offers no WebGL 2 context (" + gLastGlfwError + ")";
    glfwTerminate();
    return nullptr;
  }
  std::unique_ptr<GlWindow> self(new GlWindow());
  self->window_ = window;
  self->log_ = SinkOrStderr(std::move(log));
  self->windowedSize_ = size;
  self->Listen(window);
  glfwMakeContextCurrent(window);
  return self;
}

GlWindow::~GlWindow() {
  if (window_ == nullptr) return;
  glfwDestroyWindow(window_);
  glfwTerminate();
}

void GlWindow::PollInput() {
  // The canvas follows the page: its drawing buffer takes the size the page lays it out at.
  const glm::ivec2 css = CanvasCssSize();
  // (Not through glfwSetWindowSize: on the page that also leaves or enters fullscreen.)
  if (css.x > 0 && css.y > 0 && css != WindowSize()) {
    EM_ASM(
        {
          const canvas = Module['canvas'];
          if (canvas.width != $0) canvas.width = $0;
          if (canvas.height != $1) canvas.height = $1;
          if (GLFW.active) {
            GLFW.active.width = $0;
            GLFW.active.height = $1;
          }
        },
        css.x, css.y);
  }

  // Fullscreen is what the page shows: the browser's Escape or a refusal ends it.
  fullscreen_ = web::PageIsFullscreen();

  // The page delivers its events between frames: what arrived since the last poll is this
  // frame's input, and the edges start afresh for the next one.
  const GamepadInput previousPad = input_.gamepad;
  glfwPollEvents();
  input_ = pending_;
  pending_.keysPressed.clear();
  pending_.keysReleased.clear();
  pending_.keysPressedWithAlt.clear();
  pending_.mousePressed = {};
  pending_.mouseReleased = {};
  pending_.mouseDelta = {0.0f, 0.0f};
  pending_.scroll = {0.0f, 0.0f};
  pending_.textTyped.clear();

  // The browser keeps Escape for itself under pointer lock: it ends the lock and the page never
  // sees the key. A lock lost while the game holds it is therefore the player's Escape.
  EmscriptenPointerlockChangeEvent lock;
  const bool lockActive =
      emscripten_get_pointerlock_status(&lock) == EMSCRIPTEN_RESULT_SUCCESS && lock.isActive;
  if (cursorLocked_ && gLockWasActive && !lockActive && !input_.WasKeyPressed("escape")) {
    input_.keysPressed.insert("escape");
    input_.keysReleased.insert("escape");
  }
  if (lockActive != gLockWasActive) haveCursor_ = false;  // the first position after the change is no motion
  gLockWasActive = lockActive;

  GamepadInput pad;
  if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
      EmscriptenGamepadEvent state;
      if (emscripten_get_gamepad_status(i, &state) != EMSCRIPTEN_RESULT_SUCCESS || !state.connected) continue;
      if (std::string(state.mapping) != "standard") continue;
      pad.connected = true;
      pad.name = state.id;
      for (std::size_t a = 0; a < 4; ++a)
        pad.axes[a] = state.numAxes > static_cast<int>(a) ? static_cast<float>(state.axis[a]) : 0.0f;
      // Triggers are analog buttons on the page; GLFW reports them from -1 (free) to 1 (pulled).
      pad.axes[4] = state.numButtons > 6 ? static_cast<float>(state.analogButton[6]) * 2.0f - 1.0f : -1.0f;
      pad.axes[5] = state.numButtons > 7 ? static_cast<float>(state.analogButton[7]) * 2.0f - 1.0f : -1.0f;
      for (std::size_t b = 0; b < pad.buttonsDown.size(); ++b) {
        const int web = kStandardButtonOf[b];
        pad.buttonsDown[b] = web < state.numButtons && state.digitalButton[web];
      }
      break;
    }
  }
  if (!pad.connected && gTouch.used) {
    pad = TouchPad();
    input_.mouseDelta += gTouch.look;
    gTouch.look = {0.0f, 0.0f};
  }
  SetGamepadEdges(pad, previousPad);
  input_.gamepad = pad;
}

void GlWindow::SwapBuffers() {}  // the browser shows the canvas when the frame's callback returns
bool GlWindow::ShouldClose() const { return false; }  // a page is closed by its tab, not by the game
void GlWindow::RequestClose() {}

void GlWindow::SetCursorLocked(bool locked) {
  if (locked == cursorLocked_) return;
  cursorLocked_ = locked;
  // The browser grants the lock only to a player's click or key: the page asks at once (the
  // click or key that resumed play may still count) and otherwise on the next click.
  EM_ASM({ if (window.zarnikPage) window.zarnikPage.wantLock(!!$0); }, locked ? 1 : 0);
  haveCursor_ = false;
}

void GlWindow::SetCursorVisible(bool visible) {
  if (cursorLocked_) return;  // a locked cursor stays hidden
  EM_ASM({ Module['canvas'].style.cursor = $0 ? 'default' : 'none'; }, visible ? 1 : 0);
}

void GlWindow::SetFullscreen(bool fullscreen) {
  if (fullscreen == fullscreen_) return;
  // The page's own fullscreen (the player's key or click just before allows it); the browser
  // may refuse, and Escape leaves it: PollInput follows what the page shows.
  web::RequestPageFullscreen(fullscreen);
  fullscreen_ = fullscreen;
}

void GlWindow::SetVsync(bool) {}  // the page draws at the browser's own pace
void GlWindow::SetWindowSize(int, int) {}  // the canvas follows the page
void GlWindow::SetTitle(const std::string& title) { glfwSetWindowTitle(window_, title.c_str()); }
double GlWindow::Time() const { return emscripten_get_now() / 1000.0; }

}  // namespace zk::gles

// The page's touch controls (shell.js).
extern "C" {
// The stick, each of x and y from -1 to 1 (y downwards, as a pad's stick).
EMSCRIPTEN_KEEPALIVE void zarnik_touch_stick(float x, float y) {
  zk::gles::gTouch.used = true;
  zk::gles::gTouch.stick = {std::clamp(x, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f)};
}
// A drag of the look area, in CSS pixels.
EMSCRIPTEN_KEEPALIVE void zarnik_touch_look(float dx, float dy) {
  zk::gles::gTouch.used = true;
  zk::gles::gTouch.look += glm::vec2(dx, dy);
}
// Button `pad` (a pad button's number, 15 and 16 the triggers) pressed or let go.
EMSCRIPTEN_KEEPALIVE void zarnik_touch_button(int pad, int down) {
  if (pad < 0 || pad >= static_cast<int>(zk::gles::gTouch.held.size())) return;
  zk::gles::gTouch.used = true;
  const auto b = static_cast<std::size_t>(pad);
  if (down && !zk::gles::gTouch.held[b]) zk::gles::gTouch.tapped[b] = true;
  zk::gles::gTouch.held[b] = down != 0;
}
}
