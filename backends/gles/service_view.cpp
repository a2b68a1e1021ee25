#include "backends/gles/service_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "backends/gles/ui_layout.h"
#include "backends/gles/ui_painter.h"

namespace zk::gles {

namespace {
using zk::service::ServiceWindows;
using Control = ServiceWindows::Control;

const glm::vec4 kPanel{0.09f, 0.1f, 0.13f, 0.97f};
const glm::vec4 kEdge{0.95f, 0.75f, 0.2f, 1.0f};
const glm::vec4 kField{0.02f, 0.02f, 0.03f, 1.0f};
const glm::vec4 kFieldFocused{0.05f, 0.06f, 0.1f, 1.0f};
const glm::vec4 kButton{0.85f, 0.62f, 0.12f, 1.0f};
const glm::vec4 kButtonQuiet{0.3f, 0.32f, 0.38f, 1.0f};
const glm::vec4 kText{0.94f, 0.94f, 0.96f, 1.0f};
const glm::vec4 kMuted{0.62f, 0.64f, 0.7f, 1.0f};
const glm::vec4 kError{1.0f, 0.42f, 0.38f, 1.0f};
const glm::vec4 kGold{0.98f, 0.8f, 0.25f, 1.0f};
const glm::vec4 kPending{0.85f, 0.78f, 0.55f, 1.0f};

// A rectangle of the panel in reference pixels from its top-left corner.
Rect In(const Rect& panel, float scale, float x, float y, float w, float h) {
  return {panel.x + x * scale, panel.y + y * scale, w * scale, h * scale};
}
}  // namespace

std::vector<ServiceHit> AddServiceWindow(const ServiceWindows& windows, glm::vec2 screen, double time,
                                         std::vector<UiDraw>& ui) {
  std::vector<ServiceHit> hits;
  if (!windows.IsOpen()) return hits;
  const ServiceWindows::Kind kind = windows.Open();
  const glm::vec2 size = kind == ServiceWindows::Kind::SignIn ? glm::vec2(560, 400)
                         : kind == ServiceWindows::Kind::Trophies ? glm::vec2(1000, 660)
                         : kind == ServiceWindows::Kind::Replays  ? glm::vec2(760, 600)
                                                                  : glm::vec2(760, 520);
  // A window wider than the screen at the interface's scale (the trophies on a phone held
  // upright) is drawn smaller, with a little room left at either side.
  const float scale = std::min(UiScale(screen), screen.x / (size.x + 20));
  UiPainter p{ui, scale};
  p.Box(ScreenRect(screen), {0.0f, 0.0f, 0.0f, 0.55f});

  const Rect panel = ResolveRect(AnchorAt({0.5f, 0.5f}, {0, 0}, size), ScreenRect(screen), scale);
  p.Framed(panel, kPanel, kEdge, 3);
  const float W = size.x;

  auto closeButton = [&](float y) {
    hits.push_back({Control::CloseButton, p.Button(In(panel, scale, W / 2 - 80, y, 160, 44), "Close", kButton)});
  };

  if (kind == ServiceWindows::Kind::SignIn) {
    const auto& s = windows.SignIn();
    p.Text(In(panel, scale, 30, 20, W - 60, 40), "Sign in to the game service", 30, kText, true);
    if (!s.signedInAs.empty()) {
      p.Text(In(panel, scale, 30, 130, W - 60, 40), "Signed in as " + s.signedInAs + ".", 26, kGold, true,
             TextAlign::Center);
      p.Text(In(panel, scale, 30, 180, W - 60, 40), "Your trophies and scores now reach the service.", 20, kMuted,
             false, TextAlign::Center);
      hits.push_back({Control::SignOutButton,
                      p.Button(In(panel, scale, W - 30 - 340, size.y - 74, 160, 44), "Sign out", kButtonQuiet)});
      hits.push_back({Control::CloseButton,
                      p.Button(In(panel, scale, W - 30 - 160, size.y - 74, 160, 44), "Close", kButton)});
      return hits;
    }
    const bool caretOn = std::fmod(time, 1.0) < 0.6;
    auto field = [&](float y, const std::string& label, const std::string& shown, Control control) {
      p.Text(In(panel, scale, 30, y, W - 60, 28), label, 20, kMuted);
      const Rect box = In(panel, scale, 30, y + 30, W - 60, 46);
      const bool focused = s.focus == control && !s.busy;
      p.Framed(box, focused ? kFieldFocused : kField, focused ? kEdge : kButtonQuiet, focused ? 2 : 1);
      p.Text({box.x + 12 * scale, box.y, box.width - 24 * scale, box.height},
             shown + (focused && caretOn ? "|" : ""), 24, kText);
      hits.push_back({control, box});
    };
    field(76, "User name", s.user, Control::UserField);
    field(166, "Game token", windows.MaskedToken(), Control::TokenField);
    if (s.busy) p.Text(In(panel, scale, 30, 256, W - 60, 30), "Signing in...", 20, kMuted);
    else if (!s.error.empty()) p.Text(In(panel, scale, 30, 256, W - 60, 30), s.error, 20, kError);
    else if (!s.notice.empty()) p.Text(In(panel, scale, 30, 256, W - 60, 30), s.notice, 20, kGold);
    else
      p.Text(In(panel, scale, 30, 256, W - 60, 30), "A new name is registered with the token you type.", 18, kMuted);
    hits.push_back({Control::SignInButton,
                    p.Button(In(panel, scale, W - 30 - 340, size.y - 74, 160, 44), "Sign in",
                             s.busy ? kButtonQuiet : kButton)});
    hits.push_back({Control::CancelButton,
                    p.Button(In(panel, scale, W - 30 - 160, size.y - 74, 160, 44), "Cancel", kButtonQuiet)});
    return hits;
  }

  const auto& list = windows.List();
  if (kind == ServiceWindows::Kind::Trophies) {
    int unlocked = 0, notSent = 0;
    for (const auto& t : list.trophies) {
      unlocked += t.unlocked || t.earnedHere;
      notSent += t.earnedHere;
    }
    p.Text(In(panel, scale, 30, 16, W - 60, 40), "Trophies", 30, kText, true);
    if (!list.trophies.empty())
      p.Text(In(panel, scale, 30, 16, W - 60, 40),
             std::to_string(unlocked) + " of " + std::to_string(list.trophies.size()) + " unlocked" +
                 (notSent > 0 ? ", " + std::to_string(notSent) + " not yet sent" : std::string()),
             20, kGold, false, TextAlign::Right);
    float y = 66;
    for (const auto& t : list.trophies) {
      // Earned on this device while the service could not hear of it: unlocked here, in a paler gold.
      const bool shown = t.unlocked || t.earnedHere;
      const glm::vec4 mark = t.unlocked ? kGold : t.earnedHere ? kPending : kButtonQuiet;
      p.Box(In(panel, scale, 30, y + 4, 18, 18), mark);
      // The bold name is given the width it needs before the description begins.
      p.Text(In(panel, scale, 58, y, 262, 26), t.title, 18, shown ? kText : kMuted, shown);
      p.Text(In(panel, scale, 330, y, W - 330 - 176, 26), t.description, 15, kMuted);
      p.Text(In(panel, scale, W - 170, y, 140, 26), t.unlocked ? "Unlocked" : t.earnedHere ? "Not yet sent" : "Locked", 17,
             t.unlocked ? kGold : t.earnedHere ? kPending : kMuted, false, TextAlign::Right);
      y += 27;
    }
    if (list.loading) p.Text(In(panel, scale, 30, 80, W - 60, 30), "Loading...", 22, kMuted);
    if (!list.error.empty()) p.Text(In(panel, scale, 30, 80, W - 60, 60), list.error, 20, kError, false, TextAlign::Left, TextVerticalAlign::Top, true);
    closeButton(size.y - 64);
    return hits;
  }

  if (kind == ServiceWindows::Kind::Replays) {
    // The last rounds kept, newest first, each with Watch, Delete and Export.
    p.Text(In(panel, scale, 30, 16, W - 60, 40), "Replays", 30, kText, true);
    p.Text(In(panel, scale, 30, 56, W - 60, 26), "Your last ten rounds, newest first.", 17, kMuted);
    p.Box(In(panel, scale, 30, 86, W - 60, 2), kButtonQuiet);
    float y = 94;
    int row = 0;
    for (const auto& kept : list.replays) {
      p.Text(In(panel, scale, 30, y, 70, 30), "#" + std::to_string(kept.number), 20, kText, true);
      p.Text(In(panel, scale, 100, y, 180, 30), kept.run.scene, 20, kText);
      p.Text(In(panel, scale, 280, y, 150, 30), std::to_string(kept.score) + " points", 20, kGold);
      const float buttons[] = {W - 30 - 3 * 96 - 2 * 8, W - 30 - 2 * 96 - 8, W - 30 - 96};
      const char* labels[] = {"Watch", "Delete", "Export"};
      const Control controls[] = {Control::WatchButton, Control::DeleteButton, Control::ExportButton};
      for (int b = 0; b < 3; ++b) {
        if (controls[b] == Control::WatchButton && !windows.CanWatch()) continue;
        const Rect button = In(panel, scale, buttons[b], y + 2, 96, 26);
        p.Box(button, controls[b] == Control::DeleteButton ? kButtonQuiet : kButton);
        p.Text(button, labels[b], 17, controls[b] == Control::DeleteButton ? kText : glm::vec4(0.05f, 0.05f, 0.07f, 1.0f),
               true, TextAlign::Center);
        hits.push_back({controls[b], button, row});
      }
      y += 32;
      ++row;
    }
    if (list.replays.empty() && list.error.empty())
      p.Text(In(panel, scale, 30, 110, W - 60, 30), "No rounds kept yet: play the Score Mode or the show.", 20, kMuted);
    if (!list.error.empty())
      p.Text(In(panel, scale, 30, size.y - 140, W - 60, 44), list.error, 16, kError, false, TextAlign::Left,
             TextVerticalAlign::Top, true);
    else if (!list.notice.empty())
      p.Text(In(panel, scale, 30, size.y - 110, W - 60, 30), list.notice, 18, kGold);
    closeButton(size.y - 64);
    return hits;
  }

  // The leaderboard of table 0.
  p.Text(In(panel, scale, 30, 16, W - 60, 40), "Leaderboard", 30, kText, true);
  // A verified score's run was replayed by the service to exactly that score; Watch plays a run.
  const float cols[] = {30, 90, 266, 366, 470};
  const char* heads[] = {"Rank", "User", "Score", "Verified", "Extra"};
  for (int i = 0; i < 5; ++i) p.Text(In(panel, scale, cols[i], 64, 220, 28), heads[i], 18, kMuted, true);
  p.Box(In(panel, scale, 30, 94, W - 60, 2), kButtonQuiet);
  float y = 100;
  const float watchWidth = windows.CanWatch() ? 96 : 0;
  int row = 0;
  for (const auto& r : list.board.top) {
    const bool own = list.board.hasOwn && r.rank == list.board.own.rank;
    if (own) p.Box(In(panel, scale, 24, y, W - 48, 30), {0.25f, 0.2f, 0.08f, 1.0f});
    p.Text(In(panel, scale, cols[0], y, 60, 30), std::to_string(r.rank), 20, own ? kGold : kText, true);
    p.Text(In(panel, scale, cols[1], y, 170, 30), r.user, 20, kText);
    p.Text(In(panel, scale, cols[2], y, 96, 30), r.display, 20, kText);
    p.Text(In(panel, scale, cols[3], y, 100, 30), r.verified ? "Verified" : "No", 18, r.verified ? kGold : kMuted,
           r.verified);
    p.Text(In(panel, scale, cols[4], y, W - cols[4] - 36 - watchWidth, 30), r.extra, 18, kMuted);
    if (watchWidth > 0 && r.hasRun) {
      const Rect button = In(panel, scale, W - 30 - watchWidth, y + 2, watchWidth, 26);
      p.Box(button, list.fetching == row ? kButtonQuiet : kButton);
      p.Text(button, list.fetching == row ? "..." : "Watch", 17, {0.05f, 0.05f, 0.07f, 1.0f}, true, TextAlign::Center);
      hits.push_back({Control::WatchButton, button, row});
    }
    y += 32;
    ++row;
  }
  if (list.loading) p.Text(In(panel, scale, 30, 110, W - 60, 30), "Loading...", 22, kMuted);
  else if (!list.error.empty()) p.Text(In(panel, scale, 30, 110, W - 60, 60), list.error, 20, kError, false, TextAlign::Left, TextVerticalAlign::Top, true);
  else if (list.board.top.empty()) p.Text(In(panel, scale, 30, 110, W - 60, 30), "No scores yet.", 22, kMuted);
  if (list.board.hasOwn)
    p.Text(In(panel, scale, 30, size.y - 110, W - 60, 30),
           "Your best: " + list.board.own.display + ", rank " + std::to_string(list.board.own.rank), 20, kGold);
  else if (!list.loading && list.error.empty())
    p.Text(In(panel, scale, 30, size.y - 110, W - 60, 30), "Sign in to have your best score ranked here.", 18, kMuted);
  closeButton(size.y - 64);
  return hits;
}

const ServiceHit* ServiceControlAt(const std::vector<ServiceHit>& hits, glm::vec2 point) {
  for (const ServiceHit& h : hits)
    if (point.x >= h.rect.x && point.x < h.rect.x + h.rect.width && point.y >= h.rect.y &&
        point.y < h.rect.y + h.rect.height)
      return &h;
  return nullptr;
}

}  // namespace zk::gles
