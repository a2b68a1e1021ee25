// The timeline's draws and its layout.
#include "backends/gles/replay_timeline.h"

#include "backends/gles/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zk::gles {

namespace {
using zk::engine::RunMark;

const glm::vec4 kPanel{0.06f, 0.07f, 0.09f, 0.95f};
const glm::vec4 kTrack{0.22f, 0.24f, 0.28f, 1.0f};
const glm::vec4 kPlayed{0.45f, 0.48f, 0.55f, 1.0f};
const glm::vec4 kHandle{0.98f, 0.98f, 1.0f, 1.0f};
const glm::vec4 kButton{0.85f, 0.62f, 0.12f, 1.0f};
const glm::vec4 kButtonQuiet{0.3f, 0.32f, 0.38f, 1.0f};
const glm::vec4 kDark{0.05f, 0.05f, 0.07f, 1.0f};
const glm::vec4 kText{0.94f, 0.94f, 0.96f, 1.0f};
const glm::vec4 kMuted{0.66f, 0.68f, 0.74f, 1.0f};

// Told apart by shape as well as colour: a hit is a short tick, a kill a tall one, the rest stand
// above the track with a cap.
glm::vec4 MarkColor(RunMark::Kind kind) {
  switch (kind) {
    case RunMark::Kind::Hit: return {0.86f, 0.88f, 0.92f, 1.0f};
    case RunMark::Kind::Kill: return {1.0f, 0.55f, 0.1f, 1.0f};
    case RunMark::Kind::Pickup: return {0.35f, 0.78f, 1.0f, 1.0f};
    case RunMark::Kind::Trophy: return {1.0f, 0.85f, 0.2f, 1.0f};
    case RunMark::Kind::Death: return {0.95f, 0.25f, 0.45f, 1.0f};
  }
  return kText;
}

// The interface's scale, but no smaller than reads well on a small window (800 × 600 still
// holds the whole row: it needs 1060 reference pixels).
float Scale(glm::vec2 screen) {
  const float fit = std::min(screen.x / kReferenceResolution.x, screen.y / kReferenceResolution.y);
  return std::max(fit, std::min(0.7f, screen.x / 1100.0f));
}
// Narrower than the whole row at that smallest scale, the timeline takes two rows for it, at a
// scale whose smallest text still fills its place.
constexpr float kWideRow = 1060 * 0.7f, kNarrowScale = 0.78f;

}  // namespace

std::string TimelineClock(double seconds) {
  seconds = std::max(0.0, seconds);
  const long long tenths = static_cast<long long>(seconds * 10.0 + 0.5);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld.%lld", tenths / 600, (tenths / 10) % 60, tenths % 10);
  return buf;
}

TimelineLayout LayTimeline(glm::vec2 screen) {
  const bool narrow = screen.x < kWideRow;
  const float s = narrow ? kNarrowScale : Scale(screen);
  TimelineLayout l;
  l.scale = s;
  const float height = (narrow ? 130 : 104) * s;
  l.panel = {0, screen.y - height, screen.x, height};
  const float margin = (narrow ? 12 : 24) * s;
  l.track = {margin, l.panel.y + 26 * s, screen.x - 2 * margin, 20 * s};
  const float row = l.panel.y + 58 * s, rowHeight = 36 * s;
  l.play = {margin, row, (narrow ? 88 : 112) * s, rowHeight};
  l.slower = {l.play.x + l.play.width + (narrow ? 10 : 16) * s, row, 44 * s, rowHeight};
  l.speedLabel = {l.slower.x + l.slower.width, row, (narrow ? 66 : 76) * s, rowHeight};
  l.faster = {l.speedLabel.x + l.speedLabel.width, row, 44 * s, rowHeight};
  const float timeX = l.faster.x + l.faster.width + (narrow ? 14 : 20) * s;
  l.time = {timeX, row, narrow ? screen.x - margin - timeX : 240 * s, rowHeight};
  const float legendWidth = 92 * 5 * s;
  l.legend = narrow ? Rect{margin, row + rowHeight + 6 * s, legendWidth, 26 * s}
                    : Rect{l.track.x + l.track.width - legendWidth, row, legendWidth, rowHeight};
  return l;
}

long long TimelineFrameAt(const TimelineLayout& layout, float x, long long length) {
  if (layout.track.width <= 0 || length <= 0) return 0;
  const float t = std::clamp((x - layout.track.x) / layout.track.width, 0.0f, 1.0f);
  return std::clamp(static_cast<long long>(std::lround(t * static_cast<float>(length))), 0LL, length);
}

void AddTimeline(const TimelineState& state, glm::vec2 screen, std::vector<UiDraw>& ui) {
  const TimelineLayout l = LayTimeline(screen);
  const float s = l.scale;
  UiPainter p{ui, s, 14};
  p.Box(l.panel, kPanel);
  p.Text({l.track.x, l.panel.y + 2 * s, l.track.width * 0.6f, 22 * s}, "Replay: " + state.title, 18, kMuted);

  // The track: what has been played, the marks, the handle where the run stands.
  const long long length = std::max<long long>(1, state.length);
  const auto xOf = [&](long long frame) {
    return l.track.x + l.track.width * static_cast<float>(std::clamp(frame, 0LL, length)) / static_cast<float>(length);
  };
  p.Box(l.track, kTrack);
  p.Box({l.track.x, l.track.y, xOf(state.frame) - l.track.x, l.track.height}, kPlayed);
  const float tick = std::max(2.0f, 3 * s);
  for (const RunMark& m : state.marks) {
    const float x = xOf(m.frame) - tick * 0.5f;
    const glm::vec4 color = MarkColor(m.kind);
    switch (m.kind) {
      case RunMark::Kind::Hit: p.Box({x, l.track.y + l.track.height * 0.5f, tick, l.track.height * 0.5f}, color); break;
      case RunMark::Kind::Kill: p.Box({x, l.track.y, tick, l.track.height}, color); break;
      default:
        p.Box({x, l.track.y - 6 * s, tick, l.track.height + 6 * s}, color);
        p.Box({x - 3 * s, l.track.y - 9 * s, tick + 6 * s, 5 * s}, color);
        break;
    }
  }
  p.Box({xOf(state.frame) - 4 * s, l.track.y - 5 * s, 8 * s, l.track.height + 10 * s}, kHandle);

  // The buttons and the clock.
  p.Box(l.play, kButton);
  p.Text(l.play, state.paused ? "Play" : "Pause", 22, kDark, true, TextAlign::Center);
  p.Box(l.slower, state.speed > 0 ? kButton : kButtonQuiet);
  p.Text(l.slower, "-", 26, kDark, true, TextAlign::Center);
  p.Box(l.faster, state.speed < kSpeedCount - 1 ? kButton : kButtonQuiet);
  p.Text(l.faster, "+", 26, kDark, true, TextAlign::Center);
  char speed[16];
  std::snprintf(speed, sizeof speed, "x%g", kReplaySpeeds[std::clamp(state.speed, 0, kSpeedCount - 1)]);
  p.Text(l.speedLabel, speed, 22, kText, true, TextAlign::Center);
  p.Text(l.time,
         TimelineClock(static_cast<double>(state.frame) * state.frameSeconds) + " / " +
             TimelineClock(static_cast<double>(length) * state.frameSeconds),
         22, kText);

  // The legend, at the right of the buttons' row or on its own under them.
  const RunMark::Kind kinds[] = {RunMark::Kind::Hit, RunMark::Kind::Kill, RunMark::Kind::Pickup, RunMark::Kind::Trophy,
                                 RunMark::Kind::Death};
  const float itemWidth = l.legend.width / 5;
  float x = l.legend.x;
  for (RunMark::Kind kind : kinds) {
    p.Box({x, l.legend.y + l.legend.height * 0.5f - 6 * s, 12 * s, 12 * s}, MarkColor(kind));
    p.Text({x + 18 * s, l.legend.y, itemWidth - 18 * s, l.legend.height}, zk::engine::RunMarkName(kind), 18, kMuted);
    x += itemWidth;
  }
}

}  // namespace zk::gles
