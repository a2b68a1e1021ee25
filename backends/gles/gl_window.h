// The game's window (GLFW on the desktop, the canvas on the page): an OpenGL ES 3.0 context,
// and the input it collects each frame.
#pragma once

#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "backends/gles/log_sink.h"

struct GLFWwindow;

namespace zk::gles {

struct WindowOptions {
  int width = 1280;          // screen pixels
  int height = 720;          // screen pixels
  std::string title = "Zarnik";
  bool fullscreen = false;   // on the primary monitor at its current mode
  bool vsync = true;
  bool visible = true;
};

// The first connected gamepad with a standard mapping, as GLFW reports it.
struct GamepadInput {
  bool connected = false;
  std::string name;
  std::array<float, 6> axes{};                 // GLFW_GAMEPAD_AXIS_*: sticks -1..1, triggers -1..1
  std::array<bool, 15> buttonsDown{};          // GLFW_GAMEPAD_BUTTON_*
  std::array<bool, 15> buttonsPressed{};       // went down this frame
  std::array<bool, 15> buttonsReleased{};      // went up this frame
};

// Sets what went down and up since `previous` from the buttons held now (a pad gone since lets
// go of all it held).
void SetGamepadEdges(GamepadInput& pad, const GamepadInput& previous);

// Everything the player did since the previous frame. Keys are named as KeyName gives ("space", "leftshift").
struct InputState {
  std::set<std::string> keysDown;
  std::set<std::string> keysPressed;    // went down this frame (also if released again)
  std::set<std::string> keysReleased;   // went up this frame
  std::set<std::string> keysPressedWithAlt;  // of keysPressed: went down while an Alt key was held
  std::array<bool, 8> mouseDown{};      // 0 left, 1 right, 2 middle
  std::array<bool, 8> mousePressed{};
  std::array<bool, 8> mouseReleased{};
  glm::vec2 mousePosition{0.0f};        // window pixels from the top-left
  glm::vec2 mouseDelta{0.0f};           // window pixels moved this frame
  glm::vec2 scroll{0.0f};               // wheel steps this frame
  std::string textTyped;                // UTF-8 typed this frame, for text fields
  GamepadInput gamepad;

  bool IsKeyDown(std::string_view name) const { return keysDown.count(std::string(name)) != 0; }
  bool WasKeyPressed(std::string_view name) const { return keysPressed.count(std::string(name)) != 0; }
  bool WasKeyReleased(std::string_view name) const { return keysReleased.count(std::string(name)) != 0; }
};

// One key going down (`press`) or up, added to the input gathered since the last poll, in the
// order the window hears them; `altModifier`: the event itself says an Alt key is held.
void AddKeyEvent(InputState& input, const std::string& name, bool press, bool altModifier);

class GlWindow {
 public:
  // Opens the window and makes its GLES 3.0 context current. On failure returns null and
  // sets `error` to a line for the player, e.g. "no display found; run with --headless".
  static std::unique_ptr<GlWindow> Open(const WindowOptions& options, std::string& error, LogSink log = {});
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // Collects this frame's input: call once at the start of every frame.
  void PollInput();
  const InputState& Input() const { return input_; }

  void SwapBuffers();
  bool ShouldClose() const;
  void RequestClose();

  glm::ivec2 FramebufferSize() const;  // pixels the renderer draws
  glm::ivec2 WindowSize() const;       // screen pixels, the unit of mouse positions

  // A locked cursor is hidden and reports unbounded motion (mouse look).
  void SetCursorLocked(bool locked);
  bool IsCursorLocked() const { return cursorLocked_; }
  void SetCursorVisible(bool visible);
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const { return fullscreen_; }
  void SetVsync(bool on);
  // The window's size when not fullscreen; pixels.
  void SetWindowSize(int width, int height);
  void SetTitle(const std::string& title);
  // Seconds since the window system started; for frame timing only.
  double Time() const;

 private:
  GlWindow() = default;
  // Sends the window's input events to this object (gl_window_events.cpp).
  void Listen(GLFWwindow* window);
  static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
  static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
  static void OnCursor(GLFWwindow* window, double x, double y);
  static void OnScroll(GLFWwindow* window, double x, double y);
  static void OnChar(GLFWwindow* window, unsigned int codePoint);

  GLFWwindow* window_ = nullptr;
  LogSink log_;
  InputState input_;
  InputState pending_;  // edges gathered by the callbacks between two polls
  glm::vec2 lastCursor_{0.0f};
  bool haveCursor_ = false;
  bool cursorLocked_ = false;
  bool fullscreen_ = false;
  glm::ivec2 windowedPosition_{80, 80};
  glm::ivec2 windowedSize_{1280, 720};
};

}  // namespace zk::gles
