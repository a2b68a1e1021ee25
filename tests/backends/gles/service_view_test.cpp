// The service's windows as drawn: the sign-in window masks the token and shows its error, the
// trophy window lists all 19 with their state, the leaderboard its rows, and clicks land on
// the controls where they are drawn.
#include "backends/gles/service_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

#include "backends/gles/text_layout.h"
#include "engine/core/run_store.h"
#include "service/device/embedded_api.h"

namespace zk::gles {
namespace {

using zk::service::ServiceWindows;
using Control = ServiceWindows::Control;

// Runs the service windows against an embedded service in a temporary directory and checks what
// they draw and which clicks they take. Windows holds the service, the windows over it and the set
// of trophies earned on this device. A test opens a window, calls Poll() so that the service's
// answers arrive, then draws with AddServiceWindow, which fills a list of UiDraw and returns the
// clickable areas. ServiceControlAt turns a point into one of those areas, and its control goes
// back into Click. Later tests cover screen sizes, recorded runs and the replays list.
struct Windows {
  std::string dir;
  std::unique_ptr<zk::service::EmbeddedApi> api;
  std::unique_ptr<ServiceWindows> w;
  std::set<std::string> earnedHere;  // the stored keys this device reads as earned
  Windows() {
    // mkdtemp writes the final name over the X characters, so it needs a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/zarnik-view-XXXXXX";
    dir = mkdtemp(tmpl);
    // Cost 4 is the lowest that bcrypt accepts, which keeps the many sign-ins quick.
    api = std::make_unique<zk::service::EmbeddedApi>(dir, zk::service::ServiceOptions{.bcryptCost = 4});
    // The last callback looks into earnedHere at each call, so a test may fill the set after
    // construction.
    w = std::make_unique<ServiceWindows>(
        *api, ServiceWindows::Account{[](const std::string&) {}, {}, {},
                                      [this](const std::string& key) { return earnedHere.count(key) > 0; }});
  }
  // The windows were built over *api and so go first, then the service, and last the directory it
  // was given.
  ~Windows() {
    w.reset();
    api.reset();
    std::filesystem::remove_all(dir);
  }
  // Draws the window afresh at 1280x720 and returns its non-empty texts in drawing order. The hits
  // are replaced, so a pointer into the earlier list must not be used after the call.
  std::vector<std::string> Texts(std::vector<ServiceHit>* hits = nullptr) {
    std::vector<UiDraw> ui;
    auto h = AddServiceWindow(*w, {1280, 720}, 0.0, ui);
    if (hits) *hits = h;
    std::vector<std::string> out;
    for (const UiDraw& d : ui)
      if (!d.text.empty()) out.push_back(d.text);
    return out;
  }
  // Compares whole texts: "Unlocked" does not match "1 of 19 unlocked".
  static bool Has(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }
};

TEST(ServiceView, NothingIsDrawnWhileNoWindowIsOpen) {
  Windows v;
  std::vector<UiDraw> ui;
  EXPECT_TRUE(AddServiceWindow(*v.w, {1280, 720}, 0.0, ui).empty());
  EXPECT_TRUE(ui.empty());
}

TEST(ServiceView, TheSignInWindowMasksTheTokenAndTakesClicksWhereItDrawsItsControls) {
  Windows v;
  v.w->OpenSignIn();
  std::vector<ServiceHit> hits;
  v.Texts(&hits);
  ASSERT_EQ(hits.size(), 4u);
  // Captures hits by reference and so uses the latest drawing handed to it. It returns a value,
  // which rules out ASSERT; a missing control is reported and yields a point off the screen.
  auto centre = [&](Control c) {
    for (const ServiceHit& h : hits)
      if (h.control == c) return glm::vec2(h.rect.x + h.rect.width / 2, h.rect.y + h.rect.height / 2);
    ADD_FAILURE() << "no such control";
    return glm::vec2(-1);
  };
  const ServiceHit* token = ServiceControlAt(hits, centre(Control::TokenField));
  ASSERT_NE(token, nullptr);
  v.w->Click(token->control);
  v.w->Type("topsecret", false, false, false);
  const auto texts = v.Texts(&hits);
  // Nine stars for the nine typed characters, with or without the cursor bar behind them.
  EXPECT_TRUE(Windows::Has(texts, "*********|") || Windows::Has(texts, "*********"));
  // Searches inside each text, so the token may not show up as part of a longer line either.
  for (const std::string& t : texts) EXPECT_EQ(t.find("topsecret"), std::string::npos) << t;
  EXPECT_TRUE(Windows::Has(texts, "Sign in to the game service"));
  EXPECT_EQ(ServiceControlAt(hits, centre(Control::SignInButton))->control, Control::SignInButton);
  EXPECT_EQ(ServiceControlAt(hits, {5, 5}), nullptr);

  // Only the token was typed, so the empty user name is reported and the window stays open.
  v.w->Click(Control::SignInButton);
  EXPECT_TRUE(Windows::Has(v.Texts(), "Type your user name."));
  v.w->Click(ServiceControlAt(hits, centre(Control::CancelButton))->control);
  EXPECT_FALSE(v.w->IsOpen());
}

TEST(ServiceView, SignedInTheWindowSaysAsWhomAndItsSignOutIsWhereItIsDrawn) {
  Windows v;
  v.w->OpenSignIn();
  // No button is clicked here: with the third argument true, the first call moves on from the name
  // to the token, and the second sends the form.
  v.w->Type("viewer", false, true, false);
  v.w->Type("view-token", false, true, false);
  // The answer arrives through Poll(). The limit of 50 makes a failed sign-in end at the check
  // below, with its error, instead of looping forever.
  for (int i = 0; i < 50 && v.w->SignIn().signedInAs.empty(); ++i) v.api->Poll();
  ASSERT_EQ(v.w->SignIn().signedInAs, "viewer") << v.w->SignIn().error;
  std::vector<ServiceHit> hits;
  EXPECT_TRUE(Windows::Has(v.Texts(&hits), "Signed in as viewer."));
  const ServiceHit* signOut = nullptr;
  for (const ServiceHit& h : hits)
    if (h.control == Control::SignOutButton) signOut = &h;
  ASSERT_NE(signOut, nullptr);
  const glm::vec2 centre(signOut->rect.x + signOut->rect.width / 2, signOut->rect.y + signOut->rect.height / 2);
  // Looks the control up by its position and does not name it, so a button covered by another area
  // would fail the test.
  v.w->Click(ServiceControlAt(hits, centre)->control);
  EXPECT_TRUE(Windows::Has(v.Texts(), "Signed out."));
  EXPECT_TRUE(v.w->SignIn().signedInAs.empty());
}

TEST(ServiceView, TheTrophyWindowListsAllNineteenAndTheBoardItsRows) {
  Windows v;
  zk::service::SignedIn s;
  // Signs in at the service itself, bypassing the window, so the account must also be set as the
  // device's before the windows are opened.
  ASSERT_TRUE(v.api->Core().SignIn("viewer", "token-1", s));
  v.api->Core().GetStorage().SetDeviceAccount(s.account);
  bool isNew = false;
  ASSERT_TRUE(v.api->Core().UnlockTrophy(s.account, 109967, isNew));
  // A score the service verified (its run replayed to it), as the board of verified scores lists.
  v.api->Core().GetStorage().AddScore(s.account, {0, 950, "950", "Cheating? No."}, 1, true);

  v.w->OpenTrophies();
  // Drawn before Poll(), while the answer is still outstanding.
  EXPECT_TRUE(Windows::Has(v.Texts(), "Loading..."));
  v.api->Poll();
  auto texts = v.Texts();
  EXPECT_TRUE(Windows::Has(texts, "1 of 19 unlocked"));
  // One trophy of the 19 was unlocked above, which leaves 18.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Locked"), 18);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Unlocked"), 1);
  EXPECT_TRUE(Windows::Has(texts, "Bare Hands"));

  v.w->OpenLeaderboard();
  v.api->Poll();
  texts = v.Texts();
  for (const char* t : {"Leaderboard", "1", "viewer", "950", "Cheating? No.", "Your best: 950, rank 1"})
    EXPECT_TRUE(Windows::Has(texts, t)) << t;
}

// A trophy earned while signed out is the player's on this device: the list says so, and that the
// service has not heard of it yet, until the service holds it too.
TEST(ServiceView, ATrophyEarnedHereButNotSentShowsAsUnlockedHereAndNotYetSent) {
  Windows v;
  zk::service::SignedIn s;
  ASSERT_TRUE(v.api->Core().SignIn("viewer", "token-1", s));
  v.api->Core().GetStorage().SetDeviceAccount(s.account);
  bool isNew = false;
  ASSERT_TRUE(v.api->Core().UnlockTrophy(s.account, 109967, isNew));  // "BareHands", sent at once
  // "BareHands" is in both places and must count once: one held by the service plus two only here
  // make 3, and 19 - 3 = 16 stay locked.
  v.earnedHere = {"BareHands", "OldFashion", "LazyDev"};              // two earned while offline

  v.w->OpenTrophies();
  v.api->Poll();
  auto texts = v.Texts();
  EXPECT_TRUE(Windows::Has(texts, "3 of 19 unlocked, 2 not yet sent"));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Unlocked"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Not yet sent"), 2);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Locked"), 16);
  // In the list, earnedHere means earned here and not yet held by the service, so it is false for
  // "BareHands" although the device's set contains it.
  for (const auto& t : v.w->List().trophies)
    EXPECT_EQ(t.earnedHere, t.key == "OldFashion" || t.key == "LazyDev") << t.key;

  // The sync sends it: the list then reads it from the service like any other.
  ASSERT_TRUE(v.api->Core().UnlockTrophy(s.account, 111198, isNew));
  // Opened again so that the list is fetched anew. The total stays at 3, while one trophy moves
  // from "Not yet sent" to "Unlocked".
  v.w->OpenTrophies();
  v.api->Poll();
  texts = v.Texts();
  EXPECT_TRUE(Windows::Has(texts, "3 of 19 unlocked, 1 not yet sent"));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Unlocked"), 2);
}

}  // namespace
}  // namespace zk::gles

namespace zk::gles {
namespace {

// Every window reads on the screen it opens on, a phone held upright or on its side included:
// no box and no line reaches past an edge, no text is under 12 pixels, no two lines run into
// each other, and a list too long for the screen shows page by page, each of its rows on one.
TEST(ServiceView, EveryWindowReadsOnEveryScreenAPhoneIncluded) {
  FontAtlas fonts;
  ASSERT_TRUE(fonts.LoadDefault()) << "the interface font is needed to lay texts out";
  Windows v;
  zk::service::SignedIn s;
  ASSERT_TRUE(v.api->Core().SignIn("viewer", "token-1", s));
  v.api->Core().GetStorage().SetDeviceAccount(s.account);
  bool isNew = false;
  ASSERT_TRUE(v.api->Core().UnlockTrophy(s.account, 109967, isNew));
  // A full board of verified scores, its players' names long.
  for (int i = 0; i < ServiceWindows::kBoardRows + 2; ++i) {
    // Two more players than the board has rows, each with an account and a score of their own, so
    // the board is full and must cut off.
    zk::service::SignedIn player;
    const std::string name = "player-with-a-long-name-" + std::to_string(i);
    ASSERT_TRUE(v.api->Core().SignIn(name.substr(0, zk::service::Service::kMaxName), "token-x", player));
    v.api->Core().GetStorage().AddScore(player.account, {0, 100000 + i, std::to_string(100000 + i), "Room 5, no damage"},
                                        1 + i, true);
  }
  // Pairs each window with the member function that opens it. The last field is a text that
  // appears once per list row, which lets the loop count rows across pages.
  const struct {
    const char* window;
    void (ServiceWindows::*open)();
    std::string onlyOnPages;  // a text each page shows once (a row of the list), if any
  } windows[] = {{"sign-in", &ServiceWindows::OpenSignIn, ""},
                 {"trophies", &ServiceWindows::OpenTrophies, "Locked"},
                 {"leaderboard", &ServiceWindows::OpenLeaderboard, "Room 5, no damage"}};
  const glm::vec2 screens[] = {{1280, 720}, {1920, 1080}, {800, 600}, {390, 844}, {844, 390}};
  for (const auto& c : windows)
    for (glm::vec2 screen : screens) {
      ((*v.w).*c.open)();
      v.api->Poll();
      const std::string where = std::string(c.window) + " at " + std::to_string(int(screen.x)) + "x" +
                                std::to_string(int(screen.y));
      // Allows half a pixel on each side for rounding in the layout.
      auto inside = [&](const Rect& r) {
        return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= screen.x + 0.5f && r.y + r.height <= screen.y + 0.5f;
      };
      // Declared outside the page loop, so it adds up the rows of all pages of one window on one
      // screen.
      int rows = 0;
      // Ten pages is an upper limit, so a list that kept offering a next page would still end.
      for (int page = 0; page < 10; ++page) {
        std::vector<UiDraw> ui;
        const std::vector<ServiceHit> hits = AddServiceWindow(*v.w, screen, 0.0, ui);
        ASSERT_GT(ui.size(), 2u) << where;
        std::vector<std::pair<Rect, std::string>> lines;
        for (const UiDraw& d : ui) {
          EXPECT_TRUE(inside(d.rect)) << where << ": a box at [" << d.rect.x << ", " << d.rect.y << ", " << d.rect.width
                                      << ", " << d.rect.height << "]";
          if (d.text.empty()) continue;
          EXPECT_GE(d.fontSize, 12.0f) << where << ": \"" << d.text << "\"";
          // Measures the laid-out text and not its box, because a line can be wider than the
          // rectangle it was given.
          const Rect t = LayoutUiText(fonts, d).layout.bounds;
          EXPECT_TRUE(inside(t)) << where << ": \"" << d.text << "\" at [" << t.x << ", " << t.width << "]";
          // Two rectangles overlap when each starts before the other ends, on both axes. With the
          // half pixel of slack, a line ending at y = 120 may touch one starting there (120.5 <
          // 120 is false), but one starting at 119 counts as running into it.
          for (const auto& [other, text] : lines)
            EXPECT_FALSE(t.x + 0.5f < other.x + other.width && other.x + 0.5f < t.x + t.width &&
                         t.y + 0.5f < other.y + other.height && other.y + 0.5f < t.y + t.height)
                << where << ": \"" << d.text << "\" runs into \"" << text << "\"";
          // Added after the comparison, so a line is not compared with itself and each pair on a
          // page is checked once.
          lines.emplace_back(t, d.text);
          // Adds 1 for an exact match. The sign-in window's empty marker matches nothing, as empty
          // texts were skipped above.
          rows += d.text == c.onlyOnPages;
        }
        // The next-page control is present only while more pages follow, so its absence ends the
        // loop.
        const bool more = std::any_of(hits.begin(), hits.end(), [](const ServiceHit& h) { return h.control == Control::NextPage; });
        if (!more) break;
        v.w->Click(Control::NextPage);
      }
      if (c.window == std::string("trophies")) {
        // An exact count catches a row lost between two pages as well as one shown on both.
        EXPECT_EQ(rows, 18) << where << ": every locked trophy, on some page";
      } else if (c.window == std::string("leaderboard")) {
        // Not the number of players: the two beyond kBoardRows must not appear.
        EXPECT_EQ(rows, ServiceWindows::kBoardRows) << where << ": every row, on some page";
      }
      v.w->Close();
    }
}

}  // namespace
}  // namespace zk::gles

namespace zk::gles {
namespace {

TEST(ServiceView, TheBoardMarksVerifiedScoresAndItsWatchPlaysTheEntrysRun) {
  Windows v;
  std::optional<zk::RunRecord> watched;
  // Stores a copy of the run handed over, so the test can tell whether and with what the watcher
  // was called.
  v.w->SetWatcher([&watched](const zk::RunRecord& run) { watched = run; });
  zk::service::SignedIn a, b;
  ASSERT_TRUE(v.api->Core().SignIn("runner", "token-1", a));
  ASSERT_TRUE(v.api->Core().SignIn("sitter", "token-2", b));
  const zk::RunRecord run{"# scene: ScoreMode\n0 tap Shoot\n", 5, "ScoreMode", "1.0"};
  // A verified score with its run, and one verified before runs were kept.
  v.api->Core().GetStorage().AddScore(a.account, {0, 950, "950", "", run}, 1, true);
  // Leaves out the run, so this row is verified but has nothing to watch.
  v.api->Core().GetStorage().AddScore(b.account, {0, 400, "400", ""}, 2, true);

  v.w->OpenLeaderboard();
  v.api->Poll();
  std::vector<ServiceHit> hits;
  const auto texts = v.Texts(&hits);
  // The heading uses the same word as the rows: 1 + 2 = 3.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Verified"), 3) << "the column's head and both rows";
  std::vector<int> watchRows;
  for (const ServiceHit& h : hits)
    if (h.control == Control::WatchButton) watchRows.push_back(h.row);
  // Rows count from 0 with the best score first, so row 0 is the 950 that carries a run.
  ASSERT_EQ(watchRows, std::vector<int>{0}) << "Watch only where a run is kept";

  const ServiceHit* hit = nullptr;
  for (const ServiceHit& h : hits)
    if (h.control == Control::WatchButton) hit = &h;
  const ServiceHit* clicked = ServiceControlAt(hits, hit->rect.Center());
  ASSERT_NE(clicked, nullptr);
  // The row has to go along with the control, since the same button can appear in several rows.
  v.w->Click(clicked->control, clicked->row);
  // The run has to be fetched from the service first; until Poll() brings it, the window shows
  // dots.
  EXPECT_TRUE(Windows::Has(v.Texts(), "..."));
  for (int i = 0; i < 5 && !watched; ++i) v.api->Poll();
  ASSERT_TRUE(watched);
  EXPECT_EQ(watched->input, run.input);
  EXPECT_EQ(watched->seed, run.seed);
  EXPECT_EQ(watched->scene, run.scene);
  EXPECT_FALSE(v.w->IsOpen()) << "the board makes way for the run";
}

TEST(ServiceView, WithoutAPlayerForRunsTheBoardOffersNoWatch) {
  // No watcher is set, so the button must be missing even though the entry has a run.
  Windows v;
  zk::service::SignedIn a;
  ASSERT_TRUE(v.api->Core().SignIn("runner", "token-1", a));
  v.api->Core().GetStorage().AddScore(
      a.account, {0, 950, "950", "", zk::RunRecord{"# scene: ScoreMode\n", 5, "ScoreMode", "1.0"}}, 1, true);
  v.w->OpenLeaderboard();
  v.api->Poll();
  std::vector<ServiceHit> hits;
  v.Texts(&hits);
  for (const ServiceHit& h : hits) EXPECT_NE(h.control, Control::WatchButton);
}

}  // namespace
}  // namespace zk::gles

namespace zk::gles {
namespace {

TEST(ServiceView, TheReplaysListWatchesDeletesAndExportsTheKeptRounds) {
  Windows v;
  std::optional<zk::RunRecord> watched;
  v.w->SetWatcher([&watched](const zk::RunRecord& run) { watched = run; });
  zk::engine::MemoryDocuments runs;
  // The store and the window work on the same in-memory documents, so what the window changes can
  // be checked through the store and the other way round.
  zk::engine::RunStore store(runs);
  std::string error;
  // Adds rounds 1 to 3 with 10, 20 and 30 points. The number is also written into the input
  // script, which later tells which round was exported or watched.
  for (int n = 1; n <= 3; ++n)
    ASSERT_TRUE(store.Add(n * 10, {"# scene: ScoreMode\n" + std::to_string(n) + " tap Shoot\n", 7u, "ScoreMode", "1"}, error));

  v.w->OpenReplays(runs);
  std::vector<ServiceHit> hits;
  auto texts = v.Texts(&hits);
  for (const char* t : {"Replays", "#3", "#1", "30 points", "10 points"}) EXPECT_TRUE(Windows::Has(texts, t)) << t;
  // Finds the button of one row in the latest hits and looks it up again by its centre, as a real
  // click would. Null means that the row has no such button.
  const auto button = [&](Control c, int row) -> const ServiceHit* {
    for (const ServiceHit& h : hits)
      if (h.control == c && h.row == row) return ServiceControlAt(hits, h.rect.Center());
    return nullptr;
  };

  // Export the newest (#3, the first row): its input script beside the kept rounds.
  const ServiceHit* exportNewest = button(Control::ExportButton, 0);
  ASSERT_NE(exportNewest, nullptr);
  v.w->Click(exportNewest->control, exportNewest->row);
  EXPECT_TRUE(Windows::Has(v.Texts(&hits), "Exported as replay-3.input in the replays folder."));
  // The exported file holds the bare input script, without the seed or the scene field.
  EXPECT_EQ(runs.Open("replay-3.input")->Load(error), std::optional<std::string>("# scene: ScoreMode\n3 tap Shoot\n"));

  // Delete the middle one (#2): the list closes up.
  const ServiceHit* deleteMiddle = button(Control::DeleteButton, 1);
  ASSERT_NE(deleteMiddle, nullptr);
  v.w->Click(deleteMiddle->control, deleteMiddle->row);
  // Draws again to refresh the hits: with #2 gone, #1 has moved up from row 2 to row 1, where the
  // Watch lookup below expects it.
  texts = v.Texts(&hits);
  EXPECT_FALSE(Windows::Has(texts, "#2"));
  std::vector<std::string> problems;
  EXPECT_EQ(store.List(problems).size(), 2u);

  // Watch the oldest, now the second row: the window makes way for the run.
  const ServiceHit* watchOldest = button(Control::WatchButton, 1);
  ASSERT_NE(watchOldest, nullptr);
  v.w->Click(watchOldest->control, watchOldest->row);
  // No Poll() is needed here, unlike on the leaderboard: the round is stored locally and reaches
  // the watcher within the click.
  ASSERT_TRUE(watched);
  EXPECT_EQ(watched->input, "# scene: ScoreMode\n1 tap Shoot\n");
  EXPECT_FALSE(v.w->IsOpen());
}

TEST(ServiceView, ATornKeptRoundIsNamedInTheReplaysListAndTheOthersStay) {
  Windows v;
  zk::engine::MemoryDocuments runs;
  zk::engine::RunStore store(runs);
  std::string error;
  ASSERT_TRUE(store.Add(10, {"# scene: ScoreMode\n", 7u, "ScoreMode", "1"}, error));
  ASSERT_TRUE(store.Add(20, {"# scene: ScoreMode\n", 7u, "ScoreMode", "1"}, error));
  // Overwrites the first round, the one with 10 points, with JSON that breaks off in the middle.
  // File names count from 0 while the rounds count from 1.
  ASSERT_TRUE(runs.Open("replay-0.json")->Save("{\"number\": 1, \"sco", error));
  v.w->OpenReplays(runs);
  const auto texts = v.Texts();
  EXPECT_TRUE(Windows::Has(texts, "20 points"));
  EXPECT_FALSE(Windows::Has(texts, "10 points"));
  bool named = false;
  // Looks for the file name and the reason inside a text, which may contain more than that.
  for (const std::string& t : texts) named = named || t.find("replay-0.json cannot be read") != std::string::npos;
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace zk::gles
