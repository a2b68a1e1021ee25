// The web main menu: labels and best score on start, "HTMLFirstTime", the switches' rule, the
// cursor and the music every frame, and the six buttons, in the web build.
#include <gtest/gtest.h>

#include "menus/main_menu_html5.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

// The web menu's scene put together by hand, with its Script left out until Open(). That gap lets
// a test store settings after construction and still have the menu's start read them. Until Open()
// has run, menu is null, so no button may be pressed before it.
struct WebMenu {
  std::unique_ptr<test::Fixture> fx;
  SceneObject *loading, *info, *help;
  Text *title, *subLabel, *musicLabel, *score;
  AudioSource* music;
  MainMenuHTML5* menu = nullptr;

  // The settings passed in are there from the moment the fixture is made; fx has to exist before
  // the first Panel() or Add call, since both go through it.
  explicit WebMenu(std::map<std::string, std::string> settings = {}) {
    test::FixtureOptions o;
    o.platform = RuntimePlatform::Web;
    o.settings = std::move(settings);
    fx = std::make_unique<test::Fixture>(o);
    loading = Panel("LoadingPanel");
    info = Panel("InfoPanel");
    help = Panel("HelpPanel");
    title = fx->Add<Text>(fx->Object("Title"));
    title->text = "Zarnik";
    subLabel = fx->Add<Text>(fx->Object("Button5Text"));
    musicLabel = fx->Add<Text>(fx->Object("Button6Text"));
    score = fx->Add<Text>(fx->Object("HighScoreText"));
    music = fx->Add<AudioSource>(fx->Object("Music"));
    // The music is already looping and playing before the menu opens, so a test that finds it
    // stopped has seen the menu's switch at work.
    music->SetClip(ClipRef{"sounds/show/music_show.ogg"});
    music->SetLoop(true);
    music->Play();
  }
  SceneObject* Panel(const std::string& name) {
    SceneObject* p = fx->Object(name);
    // Panels start hidden, so one found active later was shown by the menu.
    p->SetActive(false);
    return p;
  }
  // Adds the menu's Script and runs its first frame.
  void Open() {
    // The fields are filled between adding the Script and the first step, because that step is
    // when the start writes the labels and the score through them.
    menu = fx->Add<MainMenuHTML5>(fx->Object("Menu"));
    menu->LoadingPanel = loading;
    menu->InfoPanel = info;
    menu->HelpPanel = help;
    menu->Title = title;
    menu->MusicPlayer = music;
    menu->Button5Text = subLabel;
    menu->Button6Text = musicLabel;
    menu->HighScoreText = score;
    fx->Step(1);
  }
};

TEST(MainMenuHTML5, AFreshInstallShowsTheSwitchesOnAndABestScoreOfZero) {
  WebMenu m;
  m.Open();
  EXPECT_EQ(m.musicLabel->text, "Music: ON");
  EXPECT_EQ(m.subLabel->text, "Subtitles: ON");
  EXPECT_EQ(m.score->text, "High Score = 0 points");
  EXPECT_EQ(m.title->text, "Zarnik");  // the Script never touches the title
  EXPECT_FALSE(m.loading->ActiveSelf());
  EXPECT_FALSE(m.info->ActiveSelf());
  EXPECT_FALSE(m.help->ActiveSelf());
}

// The start reads a switch as on only when its key is 0: with MusicOFF at 2 and SubOFF at -1, both
// labels say OFF. The keys are set before Open(), since the labels are not read again from the
// store each frame.
TEST(MainMenuHTML5, StartShowsTheStoredStateAndGreetsTheNextShowAgain) {
  struct Case {
    const char* name;
    int highScore, musicOff, subOff;
    const char *score, *music, *subtitles;
  };
  const Case cases[] = {
      {"both off", 1234, 1, 1, "High Score = 1234 points", "Music: OFF", "Subtitles: OFF"},
      {"a negative score, music on", -42, 0, 1, "High Score = -42 points", "Music: ON", "Subtitles: OFF"},
      {"any value but 0 reads as off", 7, 2, -1, "High Score = 7 points", "Music: OFF", "Subtitles: OFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebMenu m;
    SettingsStore::SetInt("HighScore", c.highScore);
    SettingsStore::SetInt("MusicOFF", c.musicOff);
    SettingsStore::SetInt("SubOFF", c.subOff);
    // Stored as 1 beforehand, so the 0 read after Open() must have been written by the menu.
    SettingsStore::SetInt("HTMLFirstTime", 1);
    m.Open();
    EXPECT_EQ(m.score->text, c.score);
    EXPECT_EQ(m.musicLabel->text, c.music);
    EXPECT_EQ(m.subLabel->text, c.subtitles);
    EXPECT_EQ(SettingsStore::GetInt("HTMLFirstTime"), 0);
  }
}

TEST(MainMenuHTML5, SwitchesMoveZeroToOneAndOneToZeroAndLeaveOtherValues) {
  struct Case {
    const char* name;
    int before, after;
    const char* label;  // "" : the label keeps what start gave it
  };
  const Case cases[] = {{"on turns off", 0, 1, "OFF"},
                        {"off turns on", 1, 0, "ON"},
                        {"another value stays", 2, 2, ""},
                        {"a negative value stays", -1, -1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WebMenu m;
    SettingsStore::SetInt("MusicOFF", c.before);
    // Both keys get the same value, so each row checks both buttons. With 0, the presses store 1
    // and the labels end in OFF; with 2, the presses change neither key nor label.
    SettingsStore::SetInt("SubOFF", c.before);
    m.Open();
    // Taken after Open(), because the start has just rewritten the labels and a press that does
    // nothing must leave that text.
    const std::string musicBefore = m.musicLabel->text, subBefore = m.subLabel->text;
    m.menu->Button6();
    m.menu->Button5();
    EXPECT_EQ(SettingsStore::GetInt("MusicOFF"), c.after);
    EXPECT_EQ(SettingsStore::GetInt("SubOFF"), c.after);
    EXPECT_EQ(m.musicLabel->text, *c.label ? std::string("Music: ") + c.label : musicBefore);
    EXPECT_EQ(m.subLabel->text, *c.label ? std::string("Subtitles: ") + c.label : subBefore);
  }
}

TEST(MainMenuHTML5, TwoPressesOfASwitchComeBackWhereTheyStarted) {
  WebMenu m;
  m.Open();
  m.menu->Button6();
  m.menu->Button6();
  EXPECT_EQ(SettingsStore::GetInt("MusicOFF"), 0);
  EXPECT_EQ(m.musicLabel->text, "Music: ON");
  // The store is what both menus read: the change is saved for the next start.
  m.menu->Button5();
  m.fx->Step(1);
  // Stops the test here if nothing was saved, as the next line dereferences the document.
  ASSERT_TRUE(m.fx->StoreFile().document.has_value());
  const auto stored = nlohmann::json::parse(*m.fx->StoreFile().document);
  // The fallback of -1 tells a missing key from a stored 0.
  EXPECT_EQ(stored.value("SubOFF", -1), 1) << *m.fx->StoreFile().document;
}

// A press changes only the stored key and the label; the player is enabled or disabled when the
// next frame reads the key, so each check of the player needs a step first.
TEST(MainMenuHTML5, TheMusicFollowsTheSwitchFromTheNextFrame) {
  WebMenu m;
  m.Open();
  EXPECT_TRUE(m.music->Enabled());
  m.menu->Button6();
  EXPECT_TRUE(m.music->Enabled());  // not before the next frame
  m.fx->Step(1);
  EXPECT_FALSE(m.music->Enabled());
  EXPECT_FALSE(m.music->IsPlaying());
  m.menu->Button6();
  m.fx->Step(1);
  EXPECT_TRUE(m.music->Enabled());
  EXPECT_TRUE(m.music->IsPlaying()) << "switched back on, the music plays again";
  // A value other than 0 or 1 leaves the player as it is.
  SettingsStore::SetInt("MusicOFF", 5);
  // Disabled by hand so that a frame taking 5 for "on" would show up by enabling the player again.
  m.music->SetEnabled(false);
  m.fx->Step(1);
  EXPECT_FALSE(m.music->Enabled());
}

TEST(MainMenuHTML5, TheCursorIsFreeAndShownEveryFrame) {
  WebMenu m;
  m.Open();
  EXPECT_TRUE(Cursor::Visible());
  EXPECT_FALSE(Cursor::Locked());
  // Sets the opposite of what the menu wants after its start has run, so only work done in each
  // frame can bring the cursor back.
  Cursor::SetLocked(true);
  Cursor::SetVisible(false);
  m.fx->Step(1);
  EXPECT_TRUE(Cursor::Visible());
  EXPECT_FALSE(Cursor::Locked());
}

TEST(MainMenuHTML5, PlayShowsTheLoadingPanelAndOpensTheStreamerShow) {
  WebMenu m;
  m.Open();
  m.menu->Button1();
  // The press only asks for the scene: the panel shows at once and the name is pending, while the
  // change itself comes with the next step.
  EXPECT_TRUE(m.loading->ActiveSelf());
  EXPECT_EQ(m.fx->World().PendingScene(), "HTML 5");
  m.fx->Step(1);
  EXPECT_EQ(m.fx->World().SceneName(), "HTML 5");
}

TEST(MainMenuHTML5, TheInformationAndHelpButtonsShowTheirPanels) {
  WebMenu m;
  m.Open();
  m.menu->Button2();
  EXPECT_TRUE(m.info->ActiveSelf());
  EXPECT_FALSE(m.help->ActiveSelf());
  m.menu->Button3();
  EXPECT_TRUE(m.help->ActiveSelf());
  EXPECT_FALSE(m.loading->ActiveSelf());
}

TEST(MainMenuHTML5, TheDownloadButtonOpensTheConfiguredPageOrSaysItHasNone) {
  {
    WebMenu m(std::map<std::string, std::string>{{MainMenuHTML5::kDownloadPageSetting, "https://downloads.zarnik.test/full-game"}});
    m.Open();
    m.menu->Button4();
    EXPECT_TRUE(m.fx->Opened("https://downloads.zarnik.test/full-game"));
    EXPECT_TRUE(m.fx->Logged("Opening downloads.zarnik.test")) << "the log names the host only";
  }
  {
    WebMenu m;
    m.Open();
    m.menu->Button4();
    EXPECT_FALSE(m.fx->Logged("Opening"));
    EXPECT_TRUE(m.fx->Logged("download page's address is not configured"));
  }
}

TEST(MainMenuHTML5, TheScenesButtonsReachTheOperationsByName) {
  WebMenu m;
  m.Open();
  SceneObject* menuObject = m.fx->World().FindByName("Menu");
  ASSERT_NE(menuObject, nullptr);
  // Sends the method's name as text, so renaming Button3 or Button6 in the class would break this
  // path even though direct calls were updated.
  m.fx->World().SendMessage(menuObject, "Button3", {});
  EXPECT_TRUE(m.help->ActiveSelf());
  m.fx->World().SendMessage(menuObject, "Button6", {});
  EXPECT_EQ(SettingsStore::GetInt("MusicOFF"), 1);
  EXPECT_FALSE(m.fx->Logged("Button"));  // every one was answered
}

}  // namespace
}  // namespace zk
