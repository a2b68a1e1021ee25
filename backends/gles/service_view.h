// The game service's windows drawn by our interface: sign-in, trophies and leaderboard, one at
// a time in the middle of the screen over a dimmed game. No GL here: UI draws and the
// rectangles of the window's controls, for clicks.
#pragma once

#include <vector>

#include "backends/gles/render_frame.h"
#include "service/device/service_windows.h"

namespace zk::gles {

struct ServiceHit {
  zk::service::ServiceWindows::Control control;
  Rect rect;     // framebuffer pixels
  int row = -1;  // the board's entry of a Watch button
};

// Appends the open window's draws to `ui` (nothing when none is open) and returns where its
// controls are. `time` (seconds) blinks the text cursor.
std::vector<ServiceHit> AddServiceWindow(const zk::service::ServiceWindows& windows, glm::vec2 screen, double time,
                                         std::vector<UiDraw>& ui);
// The control under `point`, if any.
const ServiceHit* ServiceControlAt(const std::vector<ServiceHit>& hits, glm::vec2 point);

}  // namespace zk::gles
