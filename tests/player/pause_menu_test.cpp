// The pause menu: pausing by "Cancel" with its one-second lock, the panel's buttons, the cursor
// rule, and numbered screenshots that never overwrite one another.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "player/pause_menu.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::MessageRecorder;

// Drives PauseMenu through simulated button presses and checks the state it leaves behind.
// PauseScene wires the menu to a walker, a recorder in the place of the look script, and hidden
// panels, then runs one frame. Tap sends a press and release, and ExpectPaused checks that the
// flag, panel, time scale and both scripts changed together. ShotFolder supplies a throwaway place
// for screenshots and must be declared before the scene that writes there, so that it is removed
// last. Waits are stepped in seconds, which keep running for the menu's locks even at time scale
// 0.
struct PauseScene {
  std::unique_ptr<test::Fixture> fx;
  SceneObject* body;
  FirstPersonController* walker;
  MessageRecorder* look;
  SceneObject* panel;
  SceneObject* loading;
  SceneObject* notice;
  PauseMenu* pause;

  explicit PauseScene(RuntimePlatform platform = RuntimePlatform::Desktop, std::string dataDir = {}) {
    test::FixtureOptions o;
    o.platform = platform;
    o.dataDir = std::move(dataDir);
    fx = std::make_unique<test::Fixture>(o);
    body = fx->Object("FPSController");
    walker = fx->Add<FirstPersonController>(body);
    walker->gravity = 0;
    look = fx->Add<MessageRecorder>(fx->Object("Look"));
    panel = fx->Object("PausePanel");
    panel->SetActive(false);
    loading = fx->Object("Loading");
    loading->SetActive(false);
    notice = fx->Object("ScreenshotNotice");
    notice->SetActive(false);
    pause = fx->Add<PauseMenu>(fx->Object("PauseMenu"));
    pause->Pausemenu = panel;
    pause->LoadingPanel = loading;
    // Restart and Exit choose their target by this name; the test of those two replaces it.
    pause->ThisScene = "Room2";
    pause->ScreenShot = notice;
    pause->CamCode = look;
    pause->PlayerCode = walker;
    pause->Player = body;
    fx->Step(1);
  }
  // A full press and release of a button; the release lands in the second frame.
  void Tap(const std::string& button) {
    // Pausing answers to the release, so the press needs a frame of its own before it.
    fx->Input().Press(button);
    fx->Step(1);
    fx->Input().Release(button);
    fx->Step(1);
  }
  void ExpectPaused(bool paused, const std::string& when) const {
    EXPECT_EQ(pause->paused, paused) << when;
    EXPECT_EQ(panel->ActiveSelf(), paused) << when;
    EXPECT_EQ(Time::TimeScale(), paused ? 0.0 : 1.0) << when;
    EXPECT_EQ(walker->Enabled(), !paused) << when;
    EXPECT_EQ(look->Enabled(), !paused) << when;
  }
};

// A fresh folder under /tmp with the data directory's path inside it (not created).
struct ShotFolder {
  fs::path dir;
  ShotFolder() {
    // mkdtemp writes the finished name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/zarnik-shots-XXXXXX";
    dir = ::mkdtemp(tmpl);
  }
  ~ShotFolder() { fs::remove_all(dir); }
  std::string DataDir() const { return (dir / "data").string(); }
  fs::path Shot(int n) const { return dir / "data" / ("Zarnik_" + std::to_string(n) + ".png"); }
  void Put(int n) const {
    fs::create_directories(dir / "data");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // menu looks for free numbers.
    std::ofstream(Shot(n)) << "earlier";
  }
};

TEST(PauseMenu, CancelReleasedPausesAndASecondReleaseWithinASecondIsIgnored) {
  PauseScene s;
  s.fx->Input().Press("Cancel");
  s.fx->Step(1);
  s.ExpectPaused(false, "pressing does not pause");
  s.fx->Input().Release("Cancel");
  s.fx->Step(1);
  s.ExpectPaused(true, "released");
  EXPECT_TRUE(s.pause->Waiting);

  // 0.3 s, the two frames of the tap and 0.7 s make about 1.03 s since the pausing release. The
  // lock is over by then only if the ignored release did not start it anew.
  s.fx->StepSeconds(0.3);
  s.Tap("Cancel");
  s.ExpectPaused(true, "a second release within the lock");
  s.fx->StepSeconds(0.7);
  EXPECT_FALSE(s.pause->Waiting) << "the lock runs in real time while the game is frozen";
  s.Tap("Cancel");
  s.ExpectPaused(false, "a release after the lock");
  EXPECT_TRUE(s.pause->Waiting);
  s.Tap("Cancel");
  s.ExpectPaused(false, "the lock after closing");
}

TEST(PauseMenu, GameTimeStandsStillWhilePaused) {
  PauseScene s;
  const double before = Time::GameTime();
  s.Tap("Cancel");
  s.fx->StepSeconds(3);
  // The release frame still counts in full although it ends paused: 2 frames of 1/60 s, and
  // nothing from the 3 s after them.
  EXPECT_NEAR(Time::GameTime(), before + 2.0 / 60.0, 1e-9) << "only the two frames of the tap count";
}

TEST(PauseMenu, ThePanelDoesNotOpenForADeadPlayerOrOnceSwitchedOff) {
  for (bool switchedOff : {false, true}) {
    PauseScene s;
    // Two separate ways to block the menu: the component is disabled, or the body bears the name
    // "Dead".
    if (switchedOff) s.pause->SetEnabled(false);
    else s.body->SetName("Dead");
    s.Tap("Cancel");
    s.ExpectPaused(false, switchedOff ? "switched off" : "dead");
  }
}

TEST(PauseMenu, TheCursorIsLockedDuringPlayAndFreeWhilePausedExceptOnAndroid) {
  const struct {
    RuntimePlatform platform;
    bool lockedInPlay;
  } cases[] = {{RuntimePlatform::Desktop, true}, {RuntimePlatform::Web, true}, {RuntimePlatform::Android, false}};
  for (const auto& c : cases) {
    PauseScene s(c.platform);
    // The frame run by the PauseScene constructor has already applied the cursor rule for play.
    EXPECT_EQ(Cursor::Locked(), c.lockedInPlay);
    EXPECT_EQ(Cursor::Visible(), !c.lockedInPlay);
    s.Tap("Cancel");
    s.fx->Step(1);
    EXPECT_FALSE(Cursor::Locked());
    EXPECT_TRUE(Cursor::Visible());
    // The look script is switched on behind the menu's back; one frame later it must be off again,
    // so the menu has to enforce this during the pause and not just on opening.
    s.look->SetEnabled(true);
    s.fx->Step(1);
    EXPECT_FALSE(s.look->Enabled()) << "kept off while paused";
    s.pause->Resume();
    s.fx->Step(1);
    EXPECT_EQ(Cursor::Locked(), c.lockedInPlay);
    EXPECT_EQ(Cursor::Visible(), !c.lockedInPlay);
  }
}

TEST(PauseMenu, ResumeClosesWithoutTheLock) {
  PauseScene s;
  s.Tap("Cancel");
  // Only 0.2 s after opening, the one-second lock still holds, yet Resume gets through because it
  // does not ask the lock.
  s.fx->StepSeconds(0.2);
  InvokeOperation(*s.pause, "Resume");
  s.ExpectPaused(false, "resumed");
  // Lets the lock from the first opening run out, since Resume does not clear the way for the next
  // Cancel by itself in this check.
  s.fx->StepSeconds(1.2);
  s.Tap("Cancel");
  s.ExpectPaused(true, "opens again");
  // With the second opening's lock expired, a Waiting flag seen after Resume could only have been
  // set by Resume.
  s.fx->StepSeconds(1.2);
  s.pause->Resume();
  EXPECT_FALSE(s.pause->Waiting) << "no lock after Resume";
  s.Tap("Cancel");
  s.ExpectPaused(true, "at once");
}

TEST(PauseMenu, RestartAndExitLeaveWithTheTimeScaleBackAtOne) {
  const struct {
    const char* thisScene;
    const char* operation;
    const char* next;
  } cases[] = {
      {"Room2", "Restart", "Room2"},          {"HTML 5", "Restart", "HTML 5"},
      {"HTML 5", "Exit", "MainMenuWebGL"},    {"ScoreMode", "Exit", "MainMenu"},
      {"HTML5", "Exit", "MainMenu"},          {"html 5", "Exit", "MainMenu"},
  };
  for (const auto& c : cases) {
    PauseScene s;
    // Only the exact name "HTML 5" leads to the web menu; "HTML5" and "html 5" fall through to
    // "MainMenu".
    s.pause->ThisScene = c.thisScene;
    s.Tap("Cancel");
    InvokeOperation(*s.pause, c.operation);
    EXPECT_FALSE(s.pause->paused);
    EXPECT_FALSE(s.panel->ActiveSelf());
    EXPECT_TRUE(s.loading->ActiveSelf());
    // The scale is back at one before another frame runs, so the next scene does not start frozen.
    EXPECT_EQ(Time::TimeScale(), 1.0);
    s.fx->Step(1);
    EXPECT_EQ(s.fx->World().PendingScene(), c.next) << c.operation << " from " << c.thisScene;
  }
}

TEST(PauseMenu, ScreenshotsAreNumberedInsideTheDataDirectoryAndNeverOverwritten) {
  ShotFolder folder;
  // Numbers 1 to 3 are taken, so the first shot must be 4 and the counter must then stand at 5.
  for (int n = 1; n <= 3; ++n) folder.Put(n);
  {
    PauseScene s(RuntimePlatform::Desktop, folder.DataDir());
    s.Tap("Screenshot");
    EXPECT_TRUE(fs::exists(folder.Shot(4)));
    ASSERT_EQ(s.fx->Render().captures.size(), 1u);
    EXPECT_EQ(s.fx->Render().captures[0], folder.DataDir() + "/Zarnik_4.png");
    EXPECT_TRUE(s.fx->Logged("Screenshot saved: " + folder.Shot(4).string())) << "the full path is logged";
    EXPECT_EQ(s.pause->i, 5);
    // Just past the two-second cool-down, without which the next tap would be ignored.
    s.fx->StepSeconds(2.1);
    s.Tap("Screenshot");
    EXPECT_TRUE(fs::exists(folder.Shot(5)));
    EXPECT_EQ(s.fx->Render().captures.size(), 2u);
  }
  for (int n = 1; n <= 3; ++n) {
    // Reading the old text back shows that the files were not rewritten, which their mere
    // existence would not.
    std::ifstream in(folder.Shot(n));
    std::string text;
    in >> text;
    EXPECT_EQ(text, "earlier") << n << " is kept";
  }
  // The one entry allowed in the outer folder is the data directory itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.dir), fs::directory_iterator()), 1)
      << "nothing lands beside the data directory";

  // A new load of the scene starts again at 1 and moves on to the first free number.
  folder.Put(7);
  // Files 1 to 5 and 7 now exist. Counting from 1, the first shot takes 6; the counter moves to 7,
  // finds it taken, and the second shot takes 8. The captures list belongs to the new fixture and
  // starts empty.
  PauseScene again(RuntimePlatform::Desktop, folder.DataDir());
  EXPECT_EQ(again.pause->i, 1);
  again.Tap("Screenshot");
  again.fx->StepSeconds(2.1);
  again.Tap("Screenshot");
  ASSERT_EQ(again.fx->Render().captures.size(), 2u);
  EXPECT_EQ(again.fx->Render().captures[0], folder.DataDir() + "/Zarnik_6.png");
  EXPECT_EQ(again.fx->Render().captures[1], folder.DataDir() + "/Zarnik_8.png");
}

// On a fresh machine the data directory is made for the first screenshot; where it cannot be
// made (a file stands in its place) the notice says that the screenshot failed, not that it was saved.
TEST(PauseMenu, TheNoticeSaysSavedOnlyWhenTheFileIsThere) {
  for (bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "a fresh data directory" : "a file where the data directory should be");
    ShotFolder folder;
    // A plain file under the directory's name keeps the directory from being created, so the save
    // must fail.
    if (!writable) std::ofstream(folder.DataDir()) << "not a folder";
    PauseScene s(RuntimePlatform::Desktop, folder.DataDir());
    auto* text = s.fx->Add<Text>(s.notice);
    // The success wording comes from the scene's own text; the menu must leave it on success and
    // replace it on failure.
    text->text = "Screenshot saved";
    s.Tap("Screenshot");
    EXPECT_EQ(fs::exists(folder.Shot(1)), writable);
    EXPECT_TRUE(s.notice->ActiveSelf()) << "the notice tells either way";
    EXPECT_EQ(text->text, writable ? "Screenshot saved" : "Screenshot could not be saved");
    // Each outcome logs its own line exactly once and never the other's.
    EXPECT_EQ(s.fx->LogCount(writable ? "Screenshot saved: " : "Screenshot could not be saved: "), 1);
    EXPECT_EQ(s.fx->LogCount(writable ? "Screenshot could not be saved: " : "Screenshot saved: "), 0);
    s.fx->StepSeconds(2.1);
    EXPECT_FALSE(s.notice->ActiveSelf());
  }
}

TEST(PauseMenu, TheScreenshotCoolDownRunsTwoSecondsOfRealTimeAlsoWhilePaused) {
  ShotFolder folder;
  PauseScene s(RuntimePlatform::Desktop, folder.DataDir());
  s.Tap("Cancel");
  s.ExpectPaused(true, "paused");
  s.Tap("Screenshot");
  EXPECT_EQ(s.fx->Render().captures.size(), 1u) << "screenshots work while paused";
  EXPECT_TRUE(s.notice->ActiveSelf());
  EXPECT_TRUE(s.pause->ScreenShotCoolDown);
  // 1 s, a tap of two frames and another 1 s come to just over 2 s, so the cool-down ends on time
  // only if the ignored press does not prolong it.
  s.fx->StepSeconds(1.0);
  s.Tap("Screenshot");
  EXPECT_EQ(s.fx->Render().captures.size(), 1u) << "a second press within 2 s is ignored";
  s.fx->StepSeconds(1.0);
  EXPECT_FALSE(s.notice->ActiveSelf()) << "the notice goes after 2 s of real time";
  EXPECT_FALSE(s.pause->ScreenShotCoolDown);
  s.Tap("Screenshot");
  EXPECT_EQ(s.fx->Render().captures.size(), 2u);
  EXPECT_TRUE(fs::exists(folder.Shot(1)));
  // The second file is number 2, so the ignored press used up no number.
  EXPECT_TRUE(fs::exists(folder.Shot(2)));
}

TEST(PauseMenu, MissingPanelsAndScriptsAreSkipped) {
  test::Fixture fx;
  SceneObject* body = fx.Object("FPSController");
  auto* pause = fx.Add<PauseMenu>(fx.Object("PauseMenu"));
  // The player's body is the only reference given; panels, notice and both scripts stay unset, and
  // pausing, resuming and restarting must all get past them.
  pause->Player = body;
  fx.Step(1);
  fx.Input().Press("Cancel");
  // Both buttons go down in the same frame, so the screenshot path also runs without its notice.
  fx.Input().Press("Screenshot");
  fx.Step(1);
  fx.Input().Release("Cancel");
  fx.Step(1);
  EXPECT_TRUE(pause->paused);
  pause->Resume();
  EXPECT_FALSE(pause->paused);
  pause->Restart();
  fx.Step(1);
  EXPECT_EQ(Time::TimeScale(), 1.0);
}

}  // namespace
}  // namespace zk
