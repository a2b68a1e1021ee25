// The main menu as the game ships it (the real scene file, its buttons clicked as a player
// clicks them): start, switches, the story start, new game, the score-mode gate, the exit
// question, reset and cheat, the trophy wait, the web build, and the account functions.
#include "menus/main_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace zk {
namespace {

using engine::FakeGameService;

// Compared whole against the text on the panel, so any rewording of the question in the menu has
// to be repeated here character for character.
constexpr const char* kNewGameQuestion = "Are you sure you want to start a New Game? Your progress will be lost!";
constexpr const char* kStoryFinishedQuestion =
    "You have completed Story Mode. Are you sure you want to start a New Game? Your Story Mode progress will be "
    "lost and You can't play Score Mode until you finish Story Mode again! However, Your high score is saved.";
// Just the fixed start of the exit question. The trailing space belongs to it: what follows is cut
// off at this length and looked up as a farewell line.
constexpr const char* kExitPrefix = "Are you sure you want to Exit the game? ";

// The loaded menu, with the store prepared before it starts.
class Menu {
 public:
  // The store is filled before the scene loads, so the menu's own start already sees the values.
  // Settings that the fixture needs at construction, platform and seed, go through Options in the
  // initialiser list instead.
  explicit Menu(const std::vector<std::pair<const char*, int>>& stored = {},
                RuntimePlatform platform = RuntimePlatform::Desktop, unsigned long long seed = 1)
      : fx_(Options(platform, seed)) {
    for (const auto& [key, value] : stored) fx_.World().Store().SetInt(key, value);
    // A failed load is kept rather than reported here; the first test asserts on it and prints the
    // error text.
    loaded_ = fx_.World().LoadScene("MainMenu", &error_);
  }
  static test::FixtureOptions Options(RuntimePlatform platform, unsigned long long seed) {
    test::FixtureOptions o;
    o.platform = platform;
    o.seed = seed;
    return o;
  }
  test::Fixture& Fx() { return fx_; }
  FakeGameService& Service() { return fx_.Service(); }
  bool Loaded() const { return loaded_; }
  const std::string& Error() const { return error_; }
  // Needs a loaded scene: neither the object nor the component is checked for null before use. The
  // lookup goes through the free FindByName, not through this Menu's fixture, which matters when
  // two menus are alive at once.
  MainMenu& Script() { return *FindByName("MainMenu")->GetComponent<MainMenu>(); }
  // A missing object or component yields a marker text instead of a crash, so the failed
  // comparison names the object that was looked for.
  std::string TextOf(const std::string& object) {
    SceneObject* o = FindByName(object);
    return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "<no text on " + object + ">";
  }
  // A name that is not in the scene also counts as not shown. An object that is active itself but
  // sits under an inactive panel is hidden too.
  bool Shown(const std::string& object) {
    SceneObject* o = FindByName(object);
    return o && o->ActiveInHierarchy();
  }
  // Refuses what a player could not click, a missing or hidden button. The ASSERT macros leave
  // only this helper, not the calling test, which records the failure and carries on. Whether an
  // open panel covers the button is not checked.
  void Click(const std::string& object) {
    SceneObject* o = FindByName(object);
    ASSERT_NE(o, nullptr) << object;
    ASSERT_TRUE(o->ActiveInHierarchy()) << object << " is hidden";
    o->GetComponent<Button>()->Click();
  }
  // Reads the store directly, so a test sees what the menu has written without going through any
  // label on screen.
  int Stored(const char* key) { return fx_.World().Store().GetInt(key); }
  // The scene the menu asked for in this frame (it is loaded after the frame).
  const std::string& Requested() { return fx_.World().PendingScene(); }
  void Step(int frames = 1) { fx_.Step(frames); }
  // Frames until the service's answers have arrived and been handled.
  void Settle() { fx_.Step(3); }
  int Requests(const std::string& kind) { return Service().Count(kind); }
  // Keeps the order in which the requests were made, and any repeats, so a comparison with a list
  // checks order and count as well as the ids.
  std::vector<int> TrophyIds() {
    std::vector<int> ids;
    for (const auto& r : Service().requests)
      if (r.kind == "trophy") ids.push_back(r.id);
    return ids;
  }
  // The first notice with this text decides. False means either that it came without the warning
  // icon or that it never came, so tests that expect false also count the notice.
  bool NoticeWithWarning(const std::string& text) {
    for (const auto& n : Service().notices)
      if (n.text == text) return n.icon.path == "textures/ui/warning.png";
    return false;
  }

 private:
  test::Fixture fx_;
  bool loaded_ = false;
  std::string error_;
};

TEST(MainMenuScene, LoadsAndBindsEveryField) {
  Menu m;
  ASSERT_TRUE(m.Loaded()) << m.Error();
  MainMenu& s = m.Script();
  EXPECT_TRUE(s.ExitButton && s.LoadingPanel && s.loadingGJ && s.AlertPanel && s.AlertText && s.InfoPanel &&
              s.HelpPanel && s.MMInfoText && s.Title && s.Button1Text && s.Button2Text && s.HighScoreText &&
              s.MusicPlayer && s.menuPlayer);
  EXPECT_EQ(s.warning.path, "textures/ui/warning.png");
  EXPECT_NE(FindWithTag("GameService"), nullptr) << "trophies are earned here: the notice display must be there";
}

TEST(MainMenuStart, FreshInstall) {
  // The key starts at 1 so that the 0 expected below can only come from the menu's own write.
  Menu m({{"HTMLFirstTime", 1}});
  m.Step();
  EXPECT_EQ(m.TextOf("Music Button"), "Music: ON");
  EXPECT_EQ(m.TextOf("Subtitles Button"), "Subtitles: ON");
  EXPECT_EQ(m.TextOf("HighScoreText"), "High Score = 0 points");
  EXPECT_EQ(m.Stored("HTMLFirstTime"), 0);
  EXPECT_FALSE(m.Fx().World().CursorLocked());
  EXPECT_TRUE(m.Fx().World().CursorVisible());
  EXPECT_TRUE(m.Shown("Exit Button"));
  EXPECT_TRUE(m.Shown("loadingGJ"));
  EXPECT_EQ(m.Requests("session"), 0) << "the sign-in check waits 2 s first";
  // The background video gets its file after one second, and its clock runs from there.
  EXPECT_EQ(m.Script().menuPlayer->File(), "");
  // One frame has already run, so this passes the one-second mark at which the video file is set.
  m.Fx().StepSeconds(1.1);
  EXPECT_EQ(m.Script().menuPlayer->File(), "Quirbo_01 (1).mp4");
  EXPECT_TRUE(m.Script().menuPlayer->IsPlaying());
  EXPECT_GT(m.Script().menuPlayer->Length(), 5.0f);
  // Story start and new game both go straight to the first room; the score mode is locked.
  m.Click("Story Button");
  // Read straight after the click, with no step in between: the next frame would carry out the
  // load and replace the menu.
  EXPECT_EQ(m.Requested(), "Room1");
  EXPECT_TRUE(m.Shown("LoadingPanel"));
  EXPECT_FALSE(m.Shown("AlertPanel"));
}

TEST(MainMenuStart, HighScoreLineShowsTheStoredValueUnchanged) {
  // A negative best score is neither clamped nor hidden: -340 must read "High Score = -340
  // points".
  for (int best : {0, 1250, -340}) {
    Menu m({{"HighScore", best}});
    m.Step();
    EXPECT_EQ(m.TextOf("HighScoreText"), "High Score = " + std::to_string(best) + " points");
  }
}

// The stored keys say whether something is off, so 0 means ON and 1 means OFF. A click swaps 0 and
// 1 and leaves any other number as it was.
TEST(MainMenuSwitches, LabelsOnStartAndTheToggleRule) {
  struct Case {
    int stored;
    const char* startLabel;   // empty: the scene's own label stays
    const char* afterToggle;  // empty: unchanged
    int storedAfter;
  };
  const Case cases[] = {
      {0, "ON", "OFF", 1},
      {1, "OFF", "ON", 0},
      {2, "", "", 2},
      {-1, "", "", -1},
  };
  for (const Case& c : cases) {
    // The "?" labels have to be planted after the load, which creates the buttons, and before the
    // first step, in which the menu writes its labels. Planted later, they would overwrite the
    // very text under test.
    Menu m({{"MusicOFF", c.stored}, {"SubOFF", c.stored}});
    // The scene's own labels, to see that an unknown value leaves them alone.
    FindByName("Music Button")->GetComponent<Text>()->text = "Music: ?";
    FindByName("Subtitles Button")->GetComponent<Text>()->text = "Subtitles: ?";
    m.Step();
    const std::string start = *c.startLabel ? c.startLabel : "?";
    EXPECT_EQ(m.TextOf("Music Button"), "Music: " + start) << c.stored;
    EXPECT_EQ(m.TextOf("Subtitles Button"), "Subtitles: " + start) << c.stored;
    m.Click("Music Button");
    m.Click("Subtitles Button");
    // For 2 and -1 the expected label is the planted "?" and it has to survive the click as well,
    // giving "Music: ?" both times.
    const std::string after = *c.afterToggle ? c.afterToggle : start;
    EXPECT_EQ(m.TextOf("Music Button"), "Music: " + after) << c.stored;
    EXPECT_EQ(m.TextOf("Subtitles Button"), "Subtitles: " + after) << c.stored;
    EXPECT_EQ(m.Stored("MusicOFF"), c.storedAfter) << c.stored;
    EXPECT_EQ(m.Stored("SubOFF"), c.storedAfter) << c.stored;
  }
}

TEST(MainMenuSwitches, MusicFollowsTheStoredSwitchEveryFrame) {
  Menu m;
  m.Step();
  AudioSource& music = *m.Script().MusicPlayer;
  EXPECT_TRUE(music.Enabled());
  // Counts how often the track was started, so the 2 at the end of this test proves a real restart
  // rather than a resumed playback.
  EXPECT_EQ(m.Fx().Audio().CountOf("sounds/music_menu.ogg"), 1);
  m.Click("Music Button");
  EXPECT_TRUE(music.Enabled()) << "the switch takes effect in the next frame";
  m.Step();
  EXPECT_FALSE(music.Enabled());
  // The 7 arrives while the music is off, so a rule that took everything except 1 as "on" would
  // start it here.
  m.Fx().World().Store().SetInt("MusicOFF", 7);  // neither on nor off: left as it is
  m.Step();
  EXPECT_FALSE(music.Enabled());
  m.Click("Music Button");  // 7 stays 7
  m.Fx().World().Store().SetInt("MusicOFF", 0);
  m.Step();
  EXPECT_TRUE(music.Enabled());
  EXPECT_EQ(m.Fx().Audio().CountOf("sounds/music_menu.ogg"), 2) << "switched on again, the music starts over";
}

TEST(MainMenuStory, StartTable) {
  // Progress 8 is left out because it opens a question instead of a room; the next test covers it.
  // Values outside the known range, below or above, fall back to the first room.
  const std::pair<int, const char*> cases[] = {{0, "Room1"}, {1, "Room1"}, {2, "Room2"},     {3, "Room3"},
                                               {4, "Room4"}, {5, "Room5"}, {6, "Hall"},      {7, "BossFight"},
                                               {9, "Room1"}, {-3, "Room1"}, {100, "Room1"}};
  // Each case gets a fresh menu, so a scene requested by one case cannot satisfy the check of the
  // next.
  for (const auto& [progress, scene] : cases) {
    Menu m({{"Progress", progress}});
    m.Step();
    m.Click("Story Button");
    EXPECT_EQ(m.Requested(), scene) << progress;
    EXPECT_TRUE(m.Shown("LoadingPanel")) << progress;
    EXPECT_EQ(m.Stored("Progress"), progress) << "the story start writes nothing";
  }
}

TEST(MainMenuStory, FinishedStoryAsksAndNoKeepsTheScoreModeOpen) {
  Menu m({{"Progress", 8}, {"HighScore", 900}});
  m.Step();
  m.Click("Story Button");
  EXPECT_TRUE(m.Shown("AlertPanel"));
  EXPECT_EQ(m.TextOf("AlertText"), kStoryFinishedQuestion);
  // Both questions share one panel and one Yes button. This flag, not the text on the panel,
  // decides whether Yes starts a new game or quits.
  EXPECT_TRUE(m.Script().NewGame);
  EXPECT_EQ(m.Requested(), "");
  m.Click("No Button");
  EXPECT_FALSE(m.Shown("AlertPanel"));
  EXPECT_FALSE(m.Script().NewGame);
  EXPECT_EQ(m.Stored("Progress"), 8);
  // Answering No left Progress at 8, the value that opens the score mode, so this click asks for
  // the scene at once instead of showing the info panel.
  m.Click("Score Mode Button");
  EXPECT_EQ(m.Requested(), "ScoreMode");
  EXPECT_FALSE(m.Shown("InfoPanel"));
}

TEST(MainMenuStory, FinishedStoryYesStartsOverAndKeepsTheRest) {
  // The additional keys are there to survive: Yes may set Progress back to 0 but must not clear
  // the rest of the store.
  Menu m({{"Progress", 8}, {"HighScore", 900}, {"MusicOFF", 1}, {"BareHands", 1}, {"ButtonShots", 4}});
  m.Step();
  m.Click("Story Button");
  m.Click("Yes Button");
  EXPECT_EQ(m.Stored("Progress"), 0);
  EXPECT_EQ(m.Requested(), "Room1");
  EXPECT_TRUE(m.Shown("LoadingPanel"));
  // Yes also serves the exit question, so it is worth checking that this path did not ask to quit.
  EXPECT_FALSE(m.Fx().World().QuitRequested());
  EXPECT_EQ(m.Stored("HighScore"), 900);
  EXPECT_EQ(m.Stored("MusicOFF"), 1);
  EXPECT_EQ(m.Stored("BareHands"), 1);
  EXPECT_EQ(m.Stored("ButtonShots"), 4);
}

TEST(MainMenuNewGame, AsksOnlyWhenProgressExists) {
  {
    Menu m;
    m.Step();
    m.Click("New Game Button");
    EXPECT_EQ(m.Requested(), "Room1");
    EXPECT_FALSE(m.Shown("AlertPanel"));
  }
  // Any value other than 0 counts as progress, even -2. With 8 the New Game button still shows the
  // short question, not the longer one that the Story button shows for a finished story.
  for (int progress : {1, 3, 8, -2}) {
    Menu m({{"Progress", progress}});
    m.Step();
    m.Click("New Game Button");
    EXPECT_EQ(m.Requested(), "") << progress;
    EXPECT_EQ(m.TextOf("AlertText"), kNewGameQuestion) << progress;
    EXPECT_TRUE(m.Script().NewGame);
    m.Click("No Button");
    EXPECT_EQ(m.Stored("Progress"), progress);
    // Asked a second time after a No, to show that the refusal left the menu able to ask again and
    // then accept.
    m.Click("New Game Button");
    m.Click("Yes Button");
    EXPECT_EQ(m.Stored("Progress"), 0) << progress;
    EXPECT_EQ(m.Requested(), "Room1") << progress;
  }
}

TEST(MainMenuScoreMode, OpenOnlyAfterTheStory) {
  // The gate tests for exactly 8, not for "at least 8": 7 and 9 on either side of it are both
  // locked.
  for (int progress : {0, 1, 7, 9, -3}) {
    Menu m({{"Progress", progress}});
    m.Step();
    m.Click("Score Mode Button");
    EXPECT_TRUE(m.Shown("InfoPanel")) << progress;
    EXPECT_EQ(m.Requested(), "") << progress;
    m.Click("Info OK Button");
    EXPECT_FALSE(m.Shown("InfoPanel"));
  }
}

// The locked mode looks locked and says so; once the story is done it looks like the others.
TEST(MainMenuScoreMode, ItsButtonShowsWhetherItIsLocked) {
  Menu open({{"Progress", 8}});
  open.Step();
  // Copied by value on purpose. The loop below creates further menus while this one is still
  // alive, and from then on the lookup by name is expected to find the newer menu's button.
  const Color openColour = FindByName("Score Mode Button")->GetComponent<Image>()->color;
  EXPECT_EQ(openColour, FindByName("Story Button")->GetComponent<Image>()->color) << "open: like every button";
  EXPECT_EQ(open.TextOf("Score Mode Button"), "Score Mode");
  for (int progress : {0, 7, 9}) {
    Menu m({{"Progress", progress}});
    m.Step();
    EXPECT_EQ(m.TextOf("Score Mode Button"), "Score Mode (locked)") << progress;
    const Color locked = FindByName("Score Mode Button")->GetComponent<Image>()->color;
    EXPECT_NE(locked, openColour) << progress;
    EXPECT_LT(locked.a, openColour.a) << "greyed out";
    // The cheat opens the mode at once, and the button with it.
    m.Fx().World().Store().SetInt("Progress", 8);
    // Progress was written behind the menu's back, so the label and colour can only change if the
    // button is worked out again while the menu runs, not just at its start.
    m.Step();
    EXPECT_EQ(m.TextOf("Score Mode Button"), "Score Mode") << progress;
    EXPECT_EQ(FindByName("Score Mode Button")->GetComponent<Image>()->color, openColour) << progress;
  }
}

TEST(MainMenuExit, QuestionCarriesOneOfTheElevenFarewellsAndYesQuits) {
  const std::set<std::string> lines = {
      "Atleast stay for the night...",
      "Users' experience would be terrible without you killing Ads!",
      "Ads get stronger when you're away.",
      "Please don't leave :[",
      "Come back soon...",
      "We love you :)",
      "Take care brother...",
      "Thanks for playing so far!",
      "Bring chips next time you come :)))",
      "Atleast help me do the dishes :/",
      "Please stay more :(",
  };
  Menu m;
  m.Step();
  std::set<std::string> seen;
  // Exit can be clicked again while its question is open, and each click draws a new farewell.
  // With even draws, the chance that 400 clicks miss any of the 11 lines is about 11 *
  // (10/11)^400, roughly 3e-16, and the fixture's seed stays at its default of 1.
  for (int i = 0; i < 400; ++i) {
    m.Click("Exit Button");
    const std::string text = m.TextOf("AlertText");
    // Searching backwards from position 0 can match only at position 0, so this is a "starts with"
    // test.
    ASSERT_EQ(text.rfind(kExitPrefix, 0), 0u) << text;
    const std::string line = text.substr(std::string(kExitPrefix).size());
    ASSERT_TRUE(lines.count(line)) << line;
    seen.insert(line);
  }
  EXPECT_EQ(seen.size(), lines.size()) << "every draw of [0, 11) comes up, the last one included";
  // Asking to exit must leave the flag unset, otherwise the Yes further down would start a new
  // game instead of quitting.
  EXPECT_FALSE(m.Script().NewGame);
  m.Click("No Button");
  EXPECT_FALSE(m.Shown("AlertPanel"));
  EXPECT_FALSE(m.Fx().World().QuitRequested());
  m.Click("Exit Button");
  m.Click("Yes Button");
  EXPECT_TRUE(m.Shown("LoadingPanel"));
  EXPECT_TRUE(m.Fx().World().QuitRequested());
  EXPECT_EQ(m.Requested(), "");
}

TEST(MainMenuExit, AnUnansweredNewGameQuestionStaysANewGame) {
  // With Progress at 0 the New Game button would go straight to the first room and no question
  // would be left open; 4 makes it ask.
  Menu m({{"Progress", 4}});
  m.Step();
  m.Click("New Game Button");
  m.Click("Exit Button");  // asking the exit question does not clear NewGame
  EXPECT_EQ(m.TextOf("AlertText").rfind(kExitPrefix, 0), 0u);
  m.Click("Yes Button");
  EXPECT_FALSE(m.Fx().World().QuitRequested());
  EXPECT_EQ(m.Requested(), "Room1");
  EXPECT_EQ(m.Stored("Progress"), 0);
}

TEST(MainMenuLinks, CreditsLoadLevelAndOpenURL) {
  Menu m;
  m.Step();
  m.Click("Help Button");
  EXPECT_TRUE(m.Shown("HelpPanel"));
  m.Click("Help Site Button");
  EXPECT_TRUE(m.Fx().Opened("https://example.org/zarnik"));
  m.Click("Help Close Button");
  EXPECT_FALSE(m.Shown("HelpPanel"));
  // Sent by name with the scene as a string argument, so the handler must keep this name and
  // accept a string.
  SendNamedMessage(FindByName("MainMenu"), "LoadLevel", OpArg{std::string("Area_51")});
  EXPECT_EQ(m.Requested(), "Area_51");
  // A later request in the same frame replaces the earlier one: "Area_51" is dropped and only
  // "Credits" gets loaded by the step below.
  m.Click("Credits Button");
  EXPECT_EQ(m.Requested(), "Credits");
  m.Step();
  EXPECT_EQ(m.Fx().World().SceneName(), "Credits");
}

TEST(MainMenuPanels, EscapeAnswersTheTopmostPanel) {
  Menu m({{"Progress", 3}});
  m.Step();
  m.Click("New Game Button");
  m.Click("Help Button");  // under the question: both open
  EXPECT_TRUE(m.Shown("AlertPanel") && m.Shown("HelpPanel"));
  // The first panel is closed with the raw key and the second with the "Cancel" input, so both
  // ways are covered. Press and release are put in separate frames because the menu acts on the
  // release.
  m.Fx().Input().KeyDown("escape");
  m.Step();
  EXPECT_TRUE(m.Shown("AlertPanel")) << "on the release, as every Escape of the game";
  m.Fx().Input().KeyUp("escape");
  m.Step();
  EXPECT_FALSE(m.Shown("AlertPanel")) << "the question is answered no";
  EXPECT_FALSE(m.Script().NewGame);
  EXPECT_TRUE(m.Shown("HelpPanel")) << "one panel a press";
  m.Fx().Input().Press("Cancel");
  m.Step();
  m.Fx().Input().Release("Cancel");
  m.Step();
  EXPECT_FALSE(m.Shown("HelpPanel"));
  EXPECT_EQ(m.Stored("Progress"), 3);
  m.Fx().Input().Press("Cancel");
  m.Step();
  m.Fx().Input().Release("Cancel");
  m.Step();  // nothing open: nothing happens
  EXPECT_EQ(m.Requested(), "");
  EXPECT_FALSE(m.Fx().World().QuitRequested());
}

TEST(MainMenuHidden, CheatAndResetCorners) {
  Menu m({{"Progress", 6}, {"MusicOFF", 1}, {"SubOFF", 1}, {"HighScore", 77}, {"Stupid", 1}});
  m.Step();
  // Sets Progress and both switches to 0 and CM to 1. CM is the flag that later makes the sync
  // refuse to send anything.
  m.Click("Cheat Corner");
  EXPECT_EQ(m.Stored("Progress"), 0);
  EXPECT_EQ(m.Stored("MusicOFF"), 0);
  EXPECT_EQ(m.Stored("SubOFF"), 0);
  EXPECT_EQ(m.Stored("CM"), 1);
  EXPECT_EQ(m.Stored("HighScore"), 77) << "the cheat deletes nothing";
  EXPECT_EQ(m.Stored("Stupid"), 1);
  EXPECT_EQ(m.TextOf("Music Button"), "Music: OFF") << "labels wait for the next start";
  // The cheat has just set this switch to 0, so it is turned off again to give the reset some
  // silenced music to bring back.
  m.Fx().World().Store().SetInt("MusicOFF", 1);
  m.Step();
  EXPECT_FALSE(m.Script().MusicPlayer->Enabled());
  m.Click("Reset Corner");
  for (const char* key : {"Progress", "MusicOFF", "SubOFF", "CM", "HighScore", "Stupid"})
    EXPECT_EQ(m.Stored(key), 0) << key;
  EXPECT_EQ(m.TextOf("HighScoreText"), "High Score = 77 points") << "nothing on screen is refreshed";
  m.Step();
  EXPECT_TRUE(m.Script().MusicPlayer->Enabled()) << "the music resumes in the next frame";
}

TEST(MainMenuTrophy, SixtySecondsEarnItOncePerDevice) {
  Menu m;
  // 59.5 s and then 0.6 s put the wait at 60.1 s, so the two checks stand close on either side of
  // the 60 s mark.
  m.Fx().StepSeconds(59.5);
  EXPECT_EQ(m.Requests("trophy"), 0);
  m.Fx().StepSeconds(0.6);
  EXPECT_EQ(m.TrophyIds(), std::vector<int>{111196});
  // Recorded on the device even though the service refuses the upload in this test, as the log
  // line below shows. The record is what a later sync sends from.
  EXPECT_EQ(m.Stored("ExplodingHeadSyndrome"), 1);
  m.Settle();
  EXPECT_TRUE(m.Fx().Logged("Something went wrong"));
  EXPECT_EQ(m.Fx().NoticeCount("You have unlocked a trophy! It's saved until you sync..."), 1);
  // Loaded again, the wait starts over, but the device already holds the trophy.
  ASSERT_TRUE(m.Fx().World().LoadScene("MainMenu"));
  m.Fx().StepSeconds(61);
  // The request list was not cleared, so a total of 1 means that the second full wait sent
  // nothing.
  EXPECT_EQ(m.Requests("trophy"), 1);
}

TEST(MainMenuTrophy, LeavingEarlyEarnsNothingAndTheWaitRestarts) {
  Menu m;
  m.Fx().StepSeconds(40);
  ASSERT_TRUE(m.Fx().World().LoadScene("MainMenu"));
  m.Fx().StepSeconds(40);
  EXPECT_EQ(m.Requests("trophy"), 0) << "80 s in all, but never 60 s in one visit";
  // 40 s and 21 s make 61 s in the second visit alone, which is enough.
  m.Fx().StepSeconds(21);
  EXPECT_EQ(m.Requests("trophy"), 1);
}

TEST(MainMenuWeb, ExitHiddenTheRestWorks) {
  Menu m({{"Progress", 8}}, RuntimePlatform::Web);
  m.Step();
  EXPECT_FALSE(m.Shown("Exit Button"));
  m.Click("Score Mode Button");
  EXPECT_EQ(m.Requested(), "ScoreMode");
}

// --- the account functions -----------------------------------------------------------------

TEST(MainMenuAccount, SignInCheckOnStart) {
  struct Case {
    FakeGameService::Session session;
    const char* log;
    const char* notice;
    bool warning;
  };
  // What counts is whether the answer carries a value, not which one: Yes and No differ in the log
  // line but lead to the same notice, and only NoValue brings the warning.
  const Case cases[] = {
      {FakeGameService::Session::Yes, "Session True", "You are signed in!", false},
      {FakeGameService::Session::No, "Session False", "You are signed in!", false},
      {FakeGameService::Session::NoValue, "Session Check Failed", "You're not signed in!", true},
  };
  for (const Case& c : cases) {
    Menu m;
    // Can be set after the load because the check goes out only after two seconds; 1.9 s and then
    // 0.2 s step across that moment.
    m.Service().session = c.session;
    m.Fx().StepSeconds(1.9);
    EXPECT_EQ(m.Requests("session"), 0);
    EXPECT_TRUE(m.Shown("loadingGJ"));
    m.Fx().StepSeconds(0.2);
    EXPECT_EQ(m.Requests("session"), 1);
    m.Settle();
    EXPECT_TRUE(m.Fx().Logged(c.log)) << c.log;
    EXPECT_EQ(m.Fx().NoticeCount(c.notice), 1) << c.notice;
    EXPECT_EQ(m.NoticeWithWarning(c.notice), c.warning) << c.notice;
    EXPECT_FALSE(m.Shown("loadingGJ"));
  }
}

TEST(MainMenuAccount, BusyIndicatorStaysWhileTheServiceIsSilent) {
  Menu m;
  m.Service().session = FakeGameService::Session::Never;
  // Eight seconds beyond the moment of the check, so the indicator has no timeout within that span
  // that would hide it.
  m.Fx().StepSeconds(10);
  EXPECT_TRUE(m.Shown("loadingGJ"));
  EXPECT_TRUE(m.Service().notices.empty());
}

TEST(MainMenuAccount, WindowsAndTheirHints) {
  {
    Menu m;
    m.Service().session = FakeGameService::Session::No;
    // Only a few frames run in each of these blocks, far fewer than two seconds, so the start's
    // own session check cannot add requests, log lines or notices to the ones counted here.
    m.Step();
    m.Click("Sign In Button");
    EXPECT_EQ(m.Service().windowsShown, 1);
    EXPECT_EQ(m.Requests("session"), 0) << "the sign-in window asks nothing first";
    m.Click("Trophies Button");
    m.Settle();
    EXPECT_TRUE(m.Fx().Logged("Session False"));
    // A No answer still carries a value, so the trophy window opens and the count goes from 1 to
    // 2.
    EXPECT_EQ(m.Service().windowsShown, 2);
  }
  {
    Menu m;  // not signed in
    m.Step();
    m.Click("Trophies Button");
    m.Settle();
    EXPECT_TRUE(m.Fx().Logged("Session Check Failed"));
    EXPECT_TRUE(m.NoticeWithWarning("You must be signed in to show your trophies..."));
    EXPECT_EQ(m.Service().windowsShown, 0) << "the trophy window stays closed";
    m.Click("Leaderboards Button");
    m.Settle();
    EXPECT_EQ(m.Fx().NoticeCount("Sign in to upload your high score to the scoreboard!"), 1);
    EXPECT_FALSE(m.NoticeWithWarning("Sign in to upload your high score to the scoreboard!"));
    EXPECT_EQ(m.Service().windowsShown, 1) << "the leaderboards open all the same";
  }
  {
    Menu m;
    m.Service().session = FakeGameService::Session::Yes;
    m.Step();
    m.Click("Leaderboards Button");
    m.Settle();
    EXPECT_TRUE(m.Fx().Logged("Session True"));
    EXPECT_EQ(m.Service().windowsShown, 1);
    EXPECT_EQ(m.Fx().NoticeCount("Sign in to upload your high score to the scoreboard!"), 0);
  }
}

TEST(MainMenuSync, NotSignedInOrCheatingSendsNothing) {
  {
    // A score and a recorded trophy are present, so sending nothing is a decision of the menu and
    // not a lack of data.
    Menu m({{"HighScore", 50}, {"Quirbo", 1}});
    m.Step();
    m.Click("Sync Button");
    EXPECT_TRUE(m.Shown("loadingGJ"));
    m.Settle();
    EXPECT_TRUE(m.Fx().Logged("Session Check Failed"));
    EXPECT_TRUE(m.NoticeWithWarning("Can't sync... You're not signed in!"));
    EXPECT_EQ(m.Requests("score") + m.Requests("trophy"), 0);
    EXPECT_FALSE(m.Shown("loadingGJ"));
  }
  {
    // Signed in this time, so CM alone is what stops the sync.
    Menu m({{"HighScore", 50}, {"Quirbo", 1}, {"CM", 1}});
    m.Service().session = FakeGameService::Session::Yes;
    m.Step();
    m.Click("Sync Button");
    m.Settle();
    EXPECT_EQ(m.Fx().NoticeCount("Because of your account CHEATER status, your device can't Sync..."), 1);
    EXPECT_EQ(m.Fx().NoticeCount("Syncing started..."), 0);
    EXPECT_EQ(m.Requests("score") + m.Requests("trophy"), 0);
    EXPECT_FALSE(m.Shown("loadingGJ"));
  }
}

TEST(MainMenuSync, SendsTheBestScoreAndTheRecordedTrophiesInListOrder) {
  // Every trophy recorded: only the seven of the re-send list go, in its order.
  std::vector<std::pair<const char*, int>> stored = {{"HighScore", -120}};
  for (const char* key : {"DontCommandMe", "RobotKiller", "SCREENBreaker", "YeahNoJump", "Ignored", "AsSeenOnTV",
                          "JustLikeReality", "StrongButStupid", "FckOff", "ButtonShot", "BareHands", "ADProof",
                          "WorseThanPotato", "BriskoPlayer", "LazyDev", "ExplodingHeadSyndrome", "Quirbo",
                          "OldFashion", "Stupid"})
    stored.emplace_back(key, 1);
  Menu m(stored);
  m.Service().session = FakeGameService::Session::No;
  m.Service().succeed = true;
  // The start's check goes out after two seconds; three leave time for its answer, so its log
  // lines and notices cannot arrive in the middle of the sync.
  m.Fx().StepSeconds(3);  // the start's own check is over
  // The index used below relies on this: counted from the click, entry 0 is the session check,
  // entry 1 the score, and the trophies follow.
  m.Service().requests.clear();
  m.Click("Sync Button");
  m.Step();  // the session answer
  EXPECT_EQ(m.Fx().NoticeCount("Syncing started..."), 1);
  EXPECT_FALSE(m.Shown("loadingGJ")) << "hidden at once, without waiting for the uploads";
  ASSERT_EQ(m.Requests("score"), 1);
  const auto& score = m.Service().requests[1];
  EXPECT_EQ(score.kind, "score");
  // The score travels twice, as a number in id and as display text, and a negative one is sent
  // like any other.
  EXPECT_EQ(score.id, -120);
  EXPECT_EQ(score.text, "-120");
  EXPECT_EQ(score.extra, "Cheating? No.");
  EXPECT_EQ(score.table, 0);
  // The order is that of the menu's list, not of the numbers: 111196 goes out before 111194.
  EXPECT_EQ(m.TrophyIds(), (std::vector<int>{111193, 111195, 111196, 111198, 111199, 111194, 111197}));
  m.Settle();
  EXPECT_TRUE(m.Fx().Logged("Score Add Successful."));
  EXPECT_EQ(m.Fx().NoticeCount("Your Highscore is uploaded successfully!"), 1);
  // One line for each of the seven trophies. Success is logged but not announced, while a failure,
  // as the next test shows, brings a notice each time.
  EXPECT_EQ(m.Fx().LogCount("Success!"), 7);
  EXPECT_EQ(m.Fx().NoticeCount("Your achievement has been uploaded successfully!"), 0) << "re-sent trophies: no notice";
  EXPECT_EQ(m.Stored("Quirbo"), 1);
}

TEST(MainMenuSync, FailuresWarnPerRequestAndChangeNothing) {
  // Three trophies are recorded but only two requests are expected, because the re-send list does
  // not hold every trophy.
  Menu m({{"LazyDev", 1}, {"Stupid", 1}, {"BareHands", 1}});
  m.Service().session = FakeGameService::Session::Yes;
  m.Fx().StepSeconds(3);
  m.Service().requests.clear();
  m.Click("Sync Button");
  m.Settle();
  EXPECT_EQ(m.TrophyIds(), (std::vector<int>{111195, 111199}));
  EXPECT_TRUE(m.Fx().Logged("Score Add Failed."));
  EXPECT_TRUE(m.NoticeWithWarning("There was a problem while uploading your Highscore..."));
  EXPECT_EQ(m.Fx().LogCount("Something went wrong"), 2);
  EXPECT_EQ(m.Fx().NoticeCount("There was a problem while uploading your achievement..."), 2);
  EXPECT_TRUE(m.NoticeWithWarning("There was a problem while uploading your achievement..."));
  EXPECT_EQ(m.Stored("LazyDev"), 1);
  // Again: the same data goes again.
  m.Service().requests.clear();
  m.Click("Sync Button");
  m.Settle();
  // Nothing is marked as sent, so a second sync repeats the score and both trophies in the same
  // order.
  EXPECT_EQ(m.Requests("score"), 1);
  EXPECT_EQ(m.TrophyIds(), (std::vector<int>{111195, 111199}));
}

TEST(MainMenuSync, NoTrophiesOrTheWebBuildSendTheScoreOnly) {
  {
    Menu m;
    m.Service().session = FakeGameService::Session::Yes;
    m.Fx().StepSeconds(3);
    m.Click("Sync Button");
    m.Settle();
    // No high score was stored, yet a score request still goes out: the sync does not skip an
    // empty record.
    EXPECT_EQ(m.Requests("score"), 1);
    EXPECT_EQ(m.Requests("trophy"), 0);
  }
  {
    Menu m({{"WorseThanPotato", 1}, {"Quirbo", 1}}, RuntimePlatform::Web);
    m.Service().session = FakeGameService::Session::Yes;
    // Also well short of the 60 s wait, so no trophy earned by staying in the menu can slip into
    // the count below.
    m.Fx().StepSeconds(3);
    m.Click("Sync Button");
    m.Settle();
    EXPECT_EQ(m.Requests("score"), 1);
    EXPECT_EQ(m.Requests("trophy"), 0);
  }
}

TEST(MainMenuSync, AnswersAfterTheMenuIsGoneStillReport) {
  Menu m;
  m.Service().session = FakeGameService::Session::Yes;
  m.Service().succeed = true;
  // With five frames of delay, the six frames after the click are enough for the session answer
  // and the score request, but not for the score's answer.
  m.Service().delayFrames = 5;
  m.Fx().StepSeconds(3);
  m.Click("Sync Button");
  m.Fx().Step(6);  // session answered, score asked
  m.Click("Credits Button");
  // Loads the credits in the first of these frames and leaves time for the outstanding answer.
  // Whatever handles it must not rely on objects of the menu scene, which is gone by then.
  m.Fx().Step(10);
  EXPECT_EQ(m.Fx().World().SceneName(), "Credits");
  EXPECT_TRUE(m.Fx().Logged("Score Add Successful."));
}

}  // namespace
}  // namespace zk
