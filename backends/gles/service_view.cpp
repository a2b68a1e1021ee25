#include "backends/gles/service_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "backends/gles/ui_layout.h"
#include "backends/gles/ui_painter.h"
#include "backends/gles/widget_layout.h"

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

// The smallest text a window draws, reference pixels: its scale never takes it under the
// interface's smallest.
constexpr float kSmallestWindowText = 15;
// Room kept between a window and the screen's edges, pixels.
constexpr float kScreenMargin = 10;

// How a window sits on this screen: its scale (the interface's, or larger where that would
// make its smallest text too small to read), and its size in reference pixels: the size it is
// made for where the screen has room for it, else as much as the screen has.
struct WindowFrame {
  float scale;
  glm::vec2 size;
};
WindowFrame FrameFor(glm::vec2 wide, glm::vec2 screen) {
  const float scale = std::max(UiScale(screen), kSmallestTextPixels / kSmallestWindowText);
  const glm::vec2 room = glm::max(screen - glm::vec2(2 * kScreenMargin), glm::vec2(1.0f)) / scale;
  return {scale, glm::min(wide, room)};
}

// The buttons along a window's foot, right to left from its right edge, each as wide as its
// label needs in steps of the usual button: a window narrower than their row stacks them in
// rows upward. Returns the top of the highest row (reference pixels).
struct FootButton {
  Control control;
  std::string label;
  glm::vec4 color;
};
float AddFoot(UiPainter& p, const Rect& panel, glm::vec2 size, const std::vector<FootButton>& buttons,
              std::vector<ServiceHit>& hits) {
  constexpr float kWidth = 160, kHeight = 44, kGap = 20, kSide = 30, kBottom = 30;
  const int perRow = std::max(1, static_cast<int>((size.x - 2 * kSide + kGap) / (kWidth + kGap)));
  float top = size.y - kBottom - kHeight;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const int row = static_cast<int>(i) / perRow, column = static_cast<int>(i) % perRow;
    const float y = size.y - kBottom - kHeight - row * (kHeight + kGap / 2);
    const float x = size.x - kSide - kWidth - column * (kWidth + kGap);
    hits.push_back({buttons[i].control,
                    p.Button(In(panel, p.scale, x, y, kWidth, kHeight), buttons[i].label, buttons[i].color)});
    top = std::min(top, y);
  }
  return top;
}

// The page of a list that shows `perPage` of its `count` rows at a time: the model's page kept
// to the last one there is.
int PageOf(int wanted, int count, int perPage) {
  const int pages = std::max(1, (count + perPage - 1) / perPage);
  return std::clamp(wanted, 0, pages - 1);
}
// Next and Previous, left of the buttons there are, for a list shown page by page where there
// is a page that way.
void AddPaging(std::vector<FootButton>& foot, int page, int count, int perPage) {
  if ((page + 1) * perPage < count) foot.push_back({Control::NextPage, "Next", kButtonQuiet});
  if (page > 0) foot.push_back({Control::PreviousPage, "Previous", kButtonQuiet});
}
}  // namespace

std::vector<ServiceHit> AddServiceWindow(const ServiceWindows& windows, glm::vec2 screen, double time,
                                         std::vector<UiDraw>& ui) {
  std::vector<ServiceHit> hits;
  if (!windows.IsOpen()) return hits;
  const ServiceWindows::Kind kind = windows.Open();
  const glm::vec2 wide = kind == ServiceWindows::Kind::SignIn ? glm::vec2(560, 400)
                         : kind == ServiceWindows::Kind::Trophies ? glm::vec2(1000, 660)
                         : kind == ServiceWindows::Kind::Replays  ? glm::vec2(760, 600)
                                                                  : glm::vec2(860, 560);
  const WindowFrame frame = FrameFor(wide, screen);
  const float scale = frame.scale;
  UiPainter p{ui, scale};
  p.Box(ScreenRect(screen), {0.0f, 0.0f, 0.0f, 0.55f});

  const auto& list = windows.List();
  // A window narrower than it is made for lays its lines out in one column; a list longer than
  // its window shows a page at a time. The window keeps its made height where the screen has it.
  glm::vec2 size = frame.size;
  // The narrowest each window's one-row lines take.
  const float narrowest = kind == ServiceWindows::Kind::Trophies      ? 800
                          : kind == ServiceWindows::Kind::Leaderboard ? 600
                          : kind == ServiceWindows::Kind::Replays     ? 620
                                                                      : 0;
  const bool narrow = size.x < narrowest;
  const float W = size.x;
  if (narrow && kind == ServiceWindows::Kind::Leaderboard) {
    // Two lines a row: up to its made height plus those lines, where the screen has the room.
    size.y = std::min(wide.y + ServiceWindows::kBoardRows * 20.0f + 60,
                      std::max(wide.y, (screen.y - 2 * kScreenMargin) / scale));
  } else if (narrow && kind == ServiceWindows::Kind::Trophies) {
    size.y = (screen.y - 2 * kScreenMargin) / scale;
  }
  const Rect panel = ResolveRect(AnchorAt({0.5f, 0.5f}, {0, 0}, size), ScreenRect(screen), scale);
  p.Framed(panel, kPanel, kEdge, 3);
  const float titleSize = W < 500 ? 26 : 30;

  if (kind == ServiceWindows::Kind::SignIn) {
    const auto& s = windows.SignIn();
    p.Text(In(panel, scale, 30, 20, W - 60, 40), "Sign in to the game service", titleSize, kText, true);
    if (!s.signedInAs.empty()) {
      p.Text(In(panel, scale, 30, 110, W - 60, 60), "Signed in as " + s.signedInAs + ".", 26, kGold, true,
             TextAlign::Center, TextVerticalAlign::Middle, true);
      p.Text(In(panel, scale, 30, 180, W - 60, 60), "Your trophies and scores now reach the service.", 20, kMuted,
             false, TextAlign::Center, TextVerticalAlign::Top, true);
      AddFoot(p, panel, size, {{Control::CloseButton, "Close", kButton}, {Control::SignOutButton, "Sign out", kButtonQuiet}},
              hits);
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
    // The line under the fields wraps; the window keeps room for two lines of it.
    const Rect line = In(panel, scale, 30, 252, W - 60, 52);
    const auto say = [&](const std::string& text, float size, glm::vec4 color) {
      p.Text(line, text, size, color, false, TextAlign::Left, TextVerticalAlign::Top, true);
    };
    if (s.busy) say("Signing in...", 20, kMuted);
    else if (!s.error.empty()) say(s.error, 20, kError);
    else if (!s.notice.empty()) say(s.notice, 20, kGold);
    else say("A new name is registered with the token you type.", 18, kMuted);
    AddFoot(p, panel, size,
            {{Control::CancelButton, "Cancel", kButtonQuiet}, {Control::SignInButton, "Sign in", s.busy ? kButtonQuiet : kButton}},
            hits);
    return hits;
  }

  if (kind == ServiceWindows::Kind::Trophies) {
    int unlocked = 0, notSent = 0;
    for (const auto& t : list.trophies) {
      unlocked += t.unlocked || t.earnedHere;
      notSent += t.earnedHere;
    }
    p.Text(In(panel, scale, 30, 16, W - 60, 40), "Trophies", titleSize, kText, true);
    // The count beside the title, or under it where the window is narrow.
    const float listTop = narrow ? 96 : 66;
    if (!list.trophies.empty())
      p.Text(In(panel, scale, 30, narrow ? 56 : 16, W - 60, 34),
             std::to_string(unlocked) + " of " + std::to_string(list.trophies.size()) + " unlocked" +
                 (notSent > 0 ? ", " + std::to_string(notSent) + " not yet sent" : std::string()),
             18, kGold, false, narrow ? TextAlign::Left : TextAlign::Right, TextVerticalAlign::Middle, true);
    // A narrow window gives each trophy two lines: its name and state, then its description
    // (two lines of it at most).
    const float rowHeight = narrow ? 68 : 27;
    const int count = static_cast<int>(list.trophies.size());
    // Under the list: the foot's buttons, in two rows where the window is narrow.
    const float footRoom = narrow ? 30 + 44 + 54 + 8 : 30 + 44;
    const int perPage = std::max(1, static_cast<int>((size.y - listTop - footRoom) / rowHeight));
    const int page = PageOf(list.page, count, perPage);
    float y = listTop;
    for (int i = page * perPage; i < std::min(count, (page + 1) * perPage); ++i) {
      const auto& t = list.trophies[static_cast<std::size_t>(i)];
      // Earned on this device while the service could not hear of it: unlocked here, in a paler gold.
      const bool shown = t.unlocked || t.earnedHere;
      const glm::vec4 mark = t.unlocked ? kGold : t.earnedHere ? kPending : kButtonQuiet;
      const char* state = t.unlocked ? "Unlocked" : t.earnedHere ? "Not yet sent" : "Locked";
      const glm::vec4 stateColor = t.unlocked ? kGold : t.earnedHere ? kPending : kMuted;
      p.Box(In(panel, scale, 30, y + 4, 18, 18), mark);
      if (narrow) {
        p.Text(In(panel, scale, 58, y, W - 58 - 150, 26), t.title, 18, shown ? kText : kMuted, shown);
        p.Text(In(panel, scale, W - 170, y, 140, 26), state, 17, stateColor, false, TextAlign::Right);
        p.Text(In(panel, scale, 58, y + 26, W - 58 - 30, 40), t.description, 15, kMuted, false, TextAlign::Left,
               TextVerticalAlign::Top, true);
      } else {
        // The bold name is given the width it needs before the description begins.
        p.Text(In(panel, scale, 58, y, 262, 26), t.title, 18, shown ? kText : kMuted, shown);
        p.Text(In(panel, scale, 330, y, W - 330 - 176, 26), t.description, 15, kMuted);
        p.Text(In(panel, scale, W - 170, y, 140, 26), state, 17, stateColor, false, TextAlign::Right);
      }
      y += rowHeight;
    }
    if (list.loading) p.Text(In(panel, scale, 30, listTop + 14, W - 60, 30), "Loading...", 22, kMuted);
    if (!list.error.empty())
      p.Text(In(panel, scale, 30, listTop + 14, W - 60, 90), list.error, 20, kError, false, TextAlign::Left,
             TextVerticalAlign::Top, true);
    std::vector<FootButton> foot{{Control::CloseButton, "Close", kButton}};
    AddPaging(foot, page, count, perPage);
    if (narrow || foot.size() > 1) {
      AddFoot(p, panel, size, foot, hits);
    } else {
      hits.push_back({Control::CloseButton, p.Button(In(panel, scale, W / 2 - 80, size.y - 64, 160, 44), "Close", kButton)});
    }
    return hits;
  }

  if (kind == ServiceWindows::Kind::Replays) {
    // The last rounds kept, newest first, each with Watch, Delete and Export; a narrow window
    // puts a round's buttons on a line under its name and score.
    p.Text(In(panel, scale, 30, 16, W - 60, 40), "Replays", titleSize, kText, true);
    p.Text(In(panel, scale, 30, 56, W - 60, 26), "Your last ten rounds, newest first.", 17, kMuted);
    p.Box(In(panel, scale, 30, 86, W - 60, 2), kButtonQuiet);
    const float rowHeight = narrow ? 62 : 32;
    const float footTop = size.y - 30 - 44;
    const int count = static_cast<int>(list.replays.size());
    const int perPage = std::max(1, static_cast<int>((footTop - 60 - 94) / rowHeight));
    const int page = PageOf(list.page, count, perPage);
    float y = 94;
    for (int i = page * perPage; i < std::min(count, (page + 1) * perPage); ++i) {
      const auto& kept = list.replays[static_cast<std::size_t>(i)];
      p.Text(In(panel, scale, 30, y, 70, 30), "#" + std::to_string(kept.number), 20, kText, true);
      p.Text(In(panel, scale, 100, y, narrow ? W - 100 - 150 : 180, 30), kept.run.scene, 20, kText);
      p.Text(In(panel, scale, narrow ? W - 170 : 280, y, 140, 30), std::to_string(kept.score) + " points", 20, kGold,
             false, narrow ? TextAlign::Right : TextAlign::Left);
      const float buttonsY = narrow ? y + 32 : y + 2;
      const float buttons[] = {W - 30 - 3 * 96 - 2 * 8, W - 30 - 2 * 96 - 8, W - 30 - 96};
      const char* labels[] = {"Watch", "Delete", "Export"};
      const Control controls[] = {Control::WatchButton, Control::DeleteButton, Control::ExportButton};
      for (int b = 0; b < 3; ++b) {
        if (controls[b] == Control::WatchButton && !windows.CanWatch()) continue;
        const Rect button = In(panel, scale, buttons[b], buttonsY, 96, 26);
        p.Box(button, controls[b] == Control::DeleteButton ? kButtonQuiet : kButton);
        p.Text(button, labels[b], 17, controls[b] == Control::DeleteButton ? kText : glm::vec4(0.05f, 0.05f, 0.07f, 1.0f),
               true, TextAlign::Center);
        hits.push_back({controls[b], button, i});
      }
      y += rowHeight;
    }
    if (list.replays.empty() && list.error.empty())
      p.Text(In(panel, scale, 30, 110, W - 60, 60), "No rounds kept yet: play the Score Mode or the show.", 20, kMuted,
             false, TextAlign::Left, TextVerticalAlign::Top, true);
    if (!list.error.empty())
      p.Text(In(panel, scale, 30, footTop - 60, W - 60, 54), list.error, 16, kError, false, TextAlign::Left,
             TextVerticalAlign::Top, true);
    else if (!list.notice.empty())
      p.Text(In(panel, scale, 30, footTop - 40, W - 60, 34), list.notice, 18, kGold, false, TextAlign::Left,
             TextVerticalAlign::Middle, true);
    std::vector<FootButton> foot{{Control::CloseButton, "Close", kButton}};
    AddPaging(foot, page, count, perPage);
    if (narrow || foot.size() > 1) AddFoot(p, panel, size, foot, hits);
    else hits.push_back({Control::CloseButton, p.Button(In(panel, scale, W / 2 - 80, size.y - 64, 160, 44), "Close", kButton)});
    return hits;
  }

  // The leaderboard of table 0: a verified score's run was replayed by the service to exactly
  // that score; Watch plays a run. A narrow window gives each row two lines, the user's name
  // (and Watch) on the first, the score, its mark and its extra text under it.
  p.Text(In(panel, scale, 30, 16, W - 60, 40), "Leaderboard", titleSize, kText, true);
  const float cols[] = {30, 90, 356, 456, 560};
  const char* heads[] = {"Rank", "User", "Score", "Verified", "Extra"};
  for (int i = 0; i < (narrow ? 2 : 5); ++i)
    p.Text(In(panel, scale, cols[i], 64, (i + 1 < 5 ? cols[i + 1] : W - 30) - cols[i] - 6, 28), heads[i], 18, kMuted, true);
  p.Box(In(panel, scale, 30, 94, W - 60, 2), kButtonQuiet);
  const float rowHeight = narrow ? 52 : 32;
  const float footTop = size.y - 30 - 44;
  // The rows a page: what fits between the heading and the line of the player's own best.
  const int count = static_cast<int>(list.board.top.size());
  const int perPage = std::max(1, static_cast<int>((footTop - 56 - 100) / rowHeight));
  const int page = PageOf(list.page, count, perPage);
  float y = 100;
  const float watchWidth = windows.CanWatch() ? 96 : 0;
  for (int i = page * perPage; i < std::min(count, (page + 1) * perPage); ++i) {
    const auto& r = list.board.top[static_cast<std::size_t>(i)];
    const bool own = list.board.hasOwn && r.rank == list.board.own.rank;
    if (own) p.Box(In(panel, scale, 24, y, W - 48, rowHeight - 2), {0.25f, 0.2f, 0.08f, 1.0f});
    p.Text(In(panel, scale, cols[0], y, 60, 30), std::to_string(r.rank), 20, own ? kGold : kText, true);
    const char* mark = r.verified ? "Verified" : "No";
    const glm::vec4 markColor = r.verified ? kGold : kMuted;
    if (narrow) {
      p.Text(In(panel, scale, cols[1], y, W - cols[1] - 30 - watchWidth - 8, 28), r.user, 20, kText);
      p.Text(In(panel, scale, cols[1], y + 28, 90, 22), r.display, 18, kText, true);
      p.Text(In(panel, scale, cols[1] + 96, y + 28, 80, 22), mark, 15, markColor, r.verified);
      p.Text(In(panel, scale, cols[1] + 182, y + 28, W - cols[1] - 212, 22), r.extra, 15, kMuted);
    } else {
      p.Text(In(panel, scale, cols[1], y, cols[2] - cols[1] - 6, 30), r.user, 20, kText);
      p.Text(In(panel, scale, cols[2], y, 96, 30), r.display, 20, kText);
      p.Text(In(panel, scale, cols[3], y, 100, 30), mark, 18, markColor, r.verified);
      p.Text(In(panel, scale, cols[4], y, W - cols[4] - 36 - watchWidth, 30), r.extra, 18, kMuted);
    }
    if (watchWidth > 0 && r.hasRun) {
      const Rect button = In(panel, scale, W - 30 - watchWidth, y + 2, watchWidth, 26);
      p.Box(button, list.fetching == i ? kButtonQuiet : kButton);
      p.Text(button, list.fetching == i ? "..." : "Watch", 17, {0.05f, 0.05f, 0.07f, 1.0f}, true, TextAlign::Center);
      hits.push_back({Control::WatchButton, button, i});
    }
    y += rowHeight;
  }
  if (list.loading) p.Text(In(panel, scale, 30, 110, W - 60, 30), "Loading...", 22, kMuted);
  else if (!list.error.empty()) p.Text(In(panel, scale, 30, 110, W - 60, 90), list.error, 20, kError, false, TextAlign::Left, TextVerticalAlign::Top, true);
  else if (list.board.top.empty()) p.Text(In(panel, scale, 30, 110, W - 60, 30), "No scores yet.", 22, kMuted);
  if (list.board.hasOwn)
    p.Text(In(panel, scale, 30, footTop - 36, W - 60, 30),
           "Your best: " + list.board.own.display + ", rank " + std::to_string(list.board.own.rank), 20, kGold);
  else if (!list.loading && list.error.empty())
    p.Text(In(panel, scale, 30, footTop - 56, W - 60, 50), "Sign in to have your best score ranked here.", 18, kMuted,
           false, TextAlign::Left, TextVerticalAlign::Bottom, true);
  std::vector<FootButton> foot{{Control::CloseButton, "Close", kButton}};
  AddPaging(foot, page, count, perPage);
  if (narrow || foot.size() > 1) AddFoot(p, panel, size, foot, hits);
  else hits.push_back({Control::CloseButton, p.Button(In(panel, scale, W / 2 - 80, size.y - 64, 160, 44), "Close", kButton)});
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
