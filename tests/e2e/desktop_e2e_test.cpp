// The desktop game end to end: `zarnik` in a window under Xvfb, played by input scripts and by
// synthetic X input, its screenshots checked by content — the HUD, the pictures the right way
// round, the pause and death panels, the game's own numbered screenshot — and its runs
// compared with headless ones.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "backends/gles/rgba_image.h"
#include "screen_checks.h"

namespace zk::e2e {
namespace {

namespace fs = std::filesystem;
using zk::gles::RgbaImage;

std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A throwaway folder with an assets folder for the test room: its scene, controllers and
// templates from tests/e2e/data, the game's pictures, sounds and bindings, and a picture made
// here whose orientation shows: a green band on top, red lower left, blue lower right.
struct Workspace {
  fs::path dir;
  Workspace() {
    char tmpl[] = "/tmp/zarnik-e2e-XXXXXX";
    dir = ::mkdtemp(tmpl);
    const fs::path assets = dir / "assets";
    fs::copy(ZARNIK_E2E_DATA, assets, fs::copy_options::recursive);
    const fs::path real = ZARNIK_ASSETS_DIR;
    fs::create_directory_symlink(real / "sounds", assets / "sounds");
    fs::create_directory_symlink(real / "input", assets / "input");
    fs::create_directories(assets / "textures" / "e2e");
    for (const auto& entry : fs::directory_iterator(real / "textures"))
      fs::create_directory_symlink(entry.path(), assets / "textures" / entry.path().filename());
    RgbaImage picture;
    picture.width = 300;
    picture.height = 150;
    picture.pixels.resize(300 * 150 * 4);
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 300; ++x) {
        std::uint8_t* p = &picture.pixels[(y * 300 + x) * 4];
        const unsigned rgb = y < 50 ? 0x00FF00 : x < 150 ? 0xFF0000 : 0x0000FF;
        p[0] = (rgb >> 16) & 0xFF;
        p[1] = (rgb >> 8) & 0xFF;
        p[2] = rgb & 0xFF;
        p[3] = 255;
      }
    EXPECT_TRUE(zk::gles::WritePng((assets / "textures" / "e2e" / "halves.png").string(), picture));
  }
  ~Workspace() { fs::remove_all(dir); }
  std::string Assets() const { return (dir / "assets").string(); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
};

RgbaImage Load(const std::string& path) {
  RgbaImage image;
  std::string error;
  EXPECT_TRUE(zk::gles::LoadRgbaImage(path, image, &error)) << path << ": " << error;
  return image;
}

// One run of the game; `flags` go after the binary. Its output lands in <name>.out / .err.
int Zarnik(const Workspace& w, const std::string& name, const std::string& flags, const std::string& env = "") {
  return Shell(env + " " + Quote(ZARNIK_BINARY) + " " + flags + " >" + Quote(w.Path(name + ".out")) + " 2>" +
               Quote(w.Path(name + ".err")));
}

// Shell lines that wait for the game's window until one can be focused, its id left in $W: a
// window that appears and goes again while the context is being set up is not the game's.
const std::string kFindWindow =
    "W=; for i in $(seq 1 150); do W=$(xdotool search --onlyvisible --name '^Zarnik$' 2>/dev/null | tail -n1); "
    "[ -n \"$W\" ] && timeout 5 xdotool windowfocus --sync $W 2>/dev/null && break; W=; sleep 0.2; done; ";

// The game started in the background as a person starts it, on the data folder "data": its
// output, process id and exit code in live.out, live.err, live.pid and live.rc.
void StartLive(const Workspace& w) {
  const std::string live = "( " + Quote(ZARNIK_BINARY) + " --data-dir " + w.Path("data") + " >" +
                           Quote(w.Path("live.out")) + " 2>" + Quote(w.Path("live.err")) + " & echo $! >" +
                           Quote(w.Path("live.pid")) + "; wait $!; echo $? >" + Quote(w.Path("live.rc")) + " ) &";
  ASSERT_EQ(Shell(live), 0);
}
// Ends the game started so, and waits (a loaded machine takes its time) until it and its window
// are gone, so that the next test's keys cannot go to this window.
void StopLive(const Workspace& w) {
  Shell("kill $(cat " + Quote(w.Path("live.pid")) + ") 2>/dev/null");
  for (int i = 0; i < 100 && !fs::exists(w.Path("live.rc")); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Shell("for i in $(seq 1 100); do xdotool search --onlyvisible --name '^Zarnik$' >/dev/null 2>&1 || break; sleep 0.1; done");
}

// The test room: the player faces the poster, the HUD at the bottom, panels inactive.
TEST(DesktopGame, ShowsTheHudThePanelsAndTakesTheNumberedScreenshot) {
  Workspace w;
  w.Write("play.input",
          "0.3s call PlayerCamera Hit 10\n"  // the damage flash
          "1.2s tap Cancel\n"                // pause
          "2.4s tap Cancel\n"                // resume (after the one-second lock)
          "2.8s tap Screenshot\n"
          "3.2s call PlayerCamera Hit 200\n");  // death
  const std::string env = "ZARNIK_CAPTURE_AT=20=" + w.Path("flash.png") + ",60=" + w.Path("hud.png") + ",100=" +
                    w.Path("paused.png") + ",160=" + w.Path("resumed.png") + ",240=" + w.Path("dead.png");
  ASSERT_EQ(Zarnik(w, "play", "--assets " + w.Assets() + " --scene Room --data-dir " + w.Path("data") +
                                  " --input " + w.Path("play.input"), env),
            0)
      << ReadFile(w.Path("play.err"));

  const RgbaImage hud = Load(w.Path("hud.png"));
  ASSERT_EQ(hud.width, 1280);
  ASSERT_EQ(hud.height, 720);
  // "Health:90%" in light letters at the bottom left; the floor beside it has none.
  EXPECT_GT(LightPixels(hud, {20, 630, 340, 690}), 60);
  EXPECT_EQ(LightPixels(hud, {480, 640, 760, 700}), 0);
  EXPECT_GT(LightPixels(hud, {1000, 630, 1270, 690}), 60) << "the ammunition line at the bottom right";
  // The health bar: green at 90% health, 90% of its 280 px.
  EXPECT_GT(ShareNear(hud, {26, 682, 270, 696}, 0x38C74D, 40), 0.8);
  // The poster reads the right way round: green band on top, red on the left, blue on the right
  // (and the inactive and switched-off boxes in front of it are not drawn).
  EXPECT_GT(ShareNear(hud, {560, 296, 720, 326}, 0x00FF00, 40), 0.9);
  EXPECT_GT(ShareNear(hud, {540, 372, 612, 420}, 0xFF0000, 40), 0.9);
  EXPECT_GT(ShareNear(hud, {668, 372, 740, 420}, 0x0000FF, 40), 0.9);

  const RgbaImage flash = Load(w.Path("flash.png"));
  EXPECT_GT(ShareNear(flash, {0, 0, 1280, 200}, 0xBB0000, 90), 0.8) << "the red damage flash over the sky";
  EXPECT_LT(ShareNear(hud, {0, 0, 1280, 200}, 0xBB0000, 90), 0.05) << "gone again";

  const RgbaImage paused = Load(w.Path("paused.png"));
  EXPECT_LT(MeanLuminance(paused, Whole(paused)), 0.5 * MeanLuminance(hud, Whole(hud))) << "the panel darkens the screen";
  EXPECT_GT(LightPixels(paused, {500, 292, 780, 348}), 40) << "the Resume button's label";
  EXPECT_GT(LightPixels(paused, {340, 170, 940, 250}), 200) << "the title";
  const RgbaImage resumed = Load(w.Path("resumed.png"));
  EXPECT_GT(MeanLuminance(resumed, Whole(resumed)), 0.85 * MeanLuminance(hud, Whole(hud))) << "the panel is gone";

  const RgbaImage dead = Load(w.Path("dead.png"));
  EXPECT_GT(DarkRedShare(dead, Whole(dead)), 0.6) << "the dark red death panel over everything";
  EXPECT_GT(ShareNear(dead, {140, 300, 1140, 370}, 0xFF6E60, 40), 0.02) << "the death line in light red";

  // The game's own screenshot, numbered, inside the data directory.
  const std::string shot = w.Path("data") + "/Zarnik_1.png";
  ASSERT_TRUE(fs::exists(shot)) << shot;
  const RgbaImage saved = Load(shot);
  EXPECT_EQ(saved.width, 1280);
  EXPECT_GT(ShareNear(saved, {540, 372, 612, 420}, 0xFF0000, 40), 0.9) << "it holds the game's picture";
  EXPECT_FALSE(fs::exists(w.Path("data") + "/Zarnik_2.png"));
  EXPECT_FALSE(fs::exists(w.Path("data") + "Zarnik_1.png")) << "nothing beside the data directory";
}

// The score arena as a person sees it: its HUD, its pause panel, its death panel over the
// score's upload notice, and the numbered screenshot.
TEST(DesktopGame, TheArenaShowsItsHudAndPanels) {
  if (!fs::exists(fs::path(ZARNIK_ASSETS_DIR) / "scenes" / "ScoreMode.json")) GTEST_SKIP() << "no arena scene yet";
  Workspace w;
  w.Write("arena.input",
          "0.2s call MANAGER AddKey 25\n"
          "1.2s tap Cancel\n"
          "2.4s tap Cancel\n"
          "2.8s tap Screenshot\n"
          "3.2s call PlayerCamera Hit 500\n");
  const std::string env = "ZARNIK_CAPTURE_AT=60=" + w.Path("hud.png") + ",100=" + w.Path("paused.png") + ",240=" +
                          w.Path("dead.png");
  ASSERT_EQ(Zarnik(w, "arena", "--scene ScoreMode --data-dir " + w.Path("data") + " --input " + w.Path("arena.input"), env), 0)
      << ReadFile(w.Path("arena.err"));
  const RgbaImage hud = Load(w.Path("hud.png"));
  EXPECT_GT(LightPixels(hud, {0, 600, 400, 700}), 60) << "the health line at the bottom left";
  EXPECT_GT(LightPixels(hud, {880, 600, 1280, 700}), 60) << "the ammunition line at the bottom right";
  const RgbaImage paused = Load(w.Path("paused.png"));
  EXPECT_LT(MeanLuminance(paused, Whole(paused)), 0.75 * MeanLuminance(hud, Whole(hud))) << "the pause panel dims the screen";
  EXPECT_GT(LightPixels(paused, {440, 120, 840, 480}), 200) << "its title and buttons";
  const RgbaImage dead = Load(w.Path("dead.png"));
  EXPECT_LT(MeanLuminance(dead, Whole(dead)), 0.6 * MeanLuminance(hud, Whole(hud))) << "the death panel is dark";
  EXPECT_GT(MeanChannel(dead, Whole(dead), 0), MeanChannel(dead, Whole(dead), 1) + 5) << "and red";
  EXPECT_GT(LightPixels(dead, {700, 0, 1280, 140}), 100) << "the score's notice in the top-right corner";
  EXPECT_TRUE(fs::exists(w.Path("data") + "/Zarnik_1.png"));
}

// The same input script in the window and headless reaches the same state: the dump and the
// stored settings (the arena's best score among them) are the same, byte for byte.
TEST(DesktopGame, AScriptedRunInTheWindowMatchesTheHeadlessRun) {
  std::vector<std::pair<std::string, std::string>> scenes = {{"Room", "room"}};
  if (fs::exists(fs::path(ZARNIK_ASSETS_DIR) / "scenes" / "ScoreMode.json")) scenes.push_back({"ScoreMode", ""});
  for (const auto& [scene, assets] : scenes) {
    SCOPED_TRACE(scene);
    Workspace w;
    w.Write("run.input",
            "0.2s call MANAGER AddKey 25\n"  // points in the arena (the room has no manager)
            "0.5s call PlayerCamera Hit 30\n"
            "2s tap Shoot\n"
            "2.2s tap PowerPunch\n"
            "2.6s axis Vertical 1\n"
            "2.9s axis Vertical 0\n"
            "2.95s mouse 3.5 -1.25\n"
            "3.1s keytap space\n"
            "3.5s call PlayerCamera Hit 200\n");
    const std::string common = (assets.empty() ? std::string() : " --assets " + w.Assets()) + " --scene " + scene +
                               " --seed 7 --input " + w.Path("run.input");
    ASSERT_EQ(Zarnik(w, "headless", "--headless" + common + " --data-dir " + w.Path("h") + " --dump " + w.Path("h.json")), 0)
        << ReadFile(w.Path("headless.err"));
    ASSERT_EQ(Zarnik(w, "window", common + " --data-dir " + w.Path("d") + " --dump " + w.Path("d.json")), 0)
        << ReadFile(w.Path("window.err"));
    const std::string headless = ReadFile(w.Path("h.json")), window = ReadFile(w.Path("d.json"));
    ASSERT_FALSE(headless.empty());
    EXPECT_TRUE(headless == window) << "the window's run differs from the headless one";
    EXPECT_EQ(ReadFile(w.Path("h/settings.json")), ReadFile(w.Path("d/settings.json")));
    if (scene == "ScoreMode") {
      EXPECT_NE(ReadFile(w.Path("d/settings.json")).find("HighScore"), std::string::npos);
    }
  }
}

// A person plays (synthetic X input into the window: walking, turning, a shot, the pause
// panel and a click on its Resume button); the recording replayed headless ends in the same state.
TEST(DesktopGame, APlayedRunIsRecordedAndReplaysHeadlessToTheSameState) {
  if (Shell("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh)";
  Workspace w;
  const std::string flags = "--assets " + w.Assets() + " --scene Room --seed 3 --frames 720";
  const std::string live = "( " + Quote(ZARNIK_BINARY) + " " + flags + " --data-dir " + w.Path("live") + " --record " +
                           w.Path("rec.input") + " --dump " + w.Path("live.json") + " >" + Quote(w.Path("live.out")) +
                           " 2>" + Quote(w.Path("live.err")) + "; echo $? >" + Quote(w.Path("live.rc")) + " ) &";
  ASSERT_EQ(Shell(live), 0);
  const int played = Shell(kFindWindow + "[ -n \"$W\" ] && sleep 0.3 && "
                           "xdotool keydown w && sleep 0.4 && xdotool keyup w && "
                           "for i in 1 2 3 4 5; do xdotool mousemove_relative -- 12 0; sleep 0.05; done && "
                           "sleep 0.2 && xdotool click 1 && sleep 0.3 && "
                           "xdotool key Escape && sleep 1.4 && "
                           "xdotool mousemove --window $W 640 320 && sleep 0.2 && xdotool click 1 && sleep 0.2 && "
                           "xdotool key e");
  for (int i = 0; i < 600 && !fs::exists(w.Path("live.rc")); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(played, 0) << "the window did not come up or took no input";
  ASSERT_TRUE(fs::exists(w.Path("live.rc")));
  ASSERT_EQ(ReadFile(w.Path("live.rc")), "0\n") << ReadFile(w.Path("live.err"));

  const std::string recording = ReadFile(w.Path("rec.input"));
  for (const char* line : {"keydown w", "press Shoot", "press Cancel", "click \"Resume Button\"", "mouse "})
    EXPECT_NE(recording.find(line), std::string::npos) << "the recording lacks \"" << line << "\":\n" << recording;

  ASSERT_EQ(Zarnik(w, "replay", "--headless " + flags + " --data-dir " + w.Path("replay") + " --input " +
                                    w.Path("rec.input") + " --dump " + w.Path("replay.json")),
            0)
      << ReadFile(w.Path("replay.err"));
  const std::string a = ReadFile(w.Path("live.json")), b = ReadFile(w.Path("replay.json"));
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the headless replay of the recording ends elsewhere than the played run";
}

// The game as it starts without flags: the main menu over its background video, whose
// picture moves on between two screenshots, and Quit (the exit question answered yes) ends it.
TEST(DesktopGame, OpensOnTheMenuWhoseVideoPlaysAndQuitQuits) {
  if (!fs::exists(fs::path(ZARNIK_ASSETS_DIR) / "scenes" / "MainMenu.json")) GTEST_SKIP() << "no menu scene yet";
  Workspace w;
  w.Write("menu.input",
          "4s click \"Exit Button\"\n"
          "4.5s click \"Yes Button\"\n"
          "30s call MainMenu Credits\n");  // never reached: the game has quit by then
  const std::string env = "ZARNIK_CAPTURE_AT=30=" + w.Path("early.png") + ",120=" + w.Path("one.png") + ",200=" +
                          w.Path("two.png") + ",250=" + w.Path("asked.png");
  ASSERT_EQ(Zarnik(w, "menu", "--data-dir " + w.Path("data") + " --input " + w.Path("menu.input") + " --dump " +
                                  w.Path("menu.json"), env),
            0)
      << ReadFile(w.Path("menu.err"));
  const std::string dump = ReadFile(w.Path("menu.json"));
  EXPECT_NE(dump.find("\"scene\": \"MainMenu\""), std::string::npos) << "the first scene is the menu";
  EXPECT_NE(dump.find("\"frame\": 271,"), std::string::npos) << "the game ended after the answer's frame, not at 30 s";
  const RgbaImage early = Load(w.Path("early.png")), one = Load(w.Path("one.png")), two = Load(w.Path("two.png"));
  EXPECT_GT(LightPixels(one, {60, 40, 420, 200}), 500) << "the title and the best-score line";
  // Right of the buttons the video shows; before it starts the backdrop there is plain.
  const Region video{560, 120, 1240, 380};
  auto differs = [&](const RgbaImage& a, const RgbaImage& b) {
    long long changed = 0;
    for (int y = video.y0; y < video.y1; ++y)
      for (int x = video.x0; x < video.x1; ++x) {
        const std::uint8_t* p = &a.pixels[(y * a.width + x) * 4];
        const std::uint8_t* q = &b.pixels[(y * b.width + x) * 4];
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++changed;
      }
    return static_cast<double>(changed) / ((video.x1 - video.x0) * (video.y1 - video.y0));
  };
  EXPECT_GT(differs(early, one), 0.2) << "the video appears after a second";
  EXPECT_GT(differs(one, two), 0.1) << "and its picture changes as it plays";
  const RgbaImage asked = Load(w.Path("asked.png"));
  EXPECT_LT(MeanLuminance(asked, {0, 0, 1280, 100}), MeanLuminance(one, {0, 0, 1280, 100}))
      << "the exit question dims the menu";
  EXPECT_GT(LightPixels(asked, {260, 220, 1020, 500}), 800) << "its question and its answers";
}

// The options as a player sets them in the menu: kept in the data folder, so that the next
// start has the same controls; a wider field of view shows more of the arena.
TEST(DesktopGame, OptionsAreKeptAndAWiderFieldOfViewShowsMore) {
  if (!fs::exists(fs::path(ZARNIK_ASSETS_DIR) / "scenes" / "MainMenu.json")) GTEST_SKIP() << "no menu scene yet";
  Workspace w;
  w.Write("set.input",
          "0.3s click \"Options Button\"\n"
          "0.5s click \"Sensitivity Up\"\n"
          "0.7s click \"Field of view Up\"\n"
          "0.8s click \"Field of view Up\"\n"
          "0.9s click \"Field of view Up\"\n"
          "1.2s click \"Bind Reload\"\n"
          "1.4s keytap t\n");
  ASSERT_EQ(Zarnik(w, "set", "--data-dir " + w.Path("data") + " --input " + w.Path("set.input")), 0)
      << ReadFile(w.Path("set.err"));
  const std::string bindings = ReadFile(w.Path("data/bindings.json"));
  EXPECT_NE(bindings.find("\"Reload\": [\n      \"T\""), std::string::npos) << bindings;
  EXPECT_NE(bindings.find("\"sensitivity\": 0.12"), std::string::npos) << bindings;
  EXPECT_NE(ReadFile(w.Path("data/options.json")).find("\"fieldOfView\": 80.0"), std::string::npos);
  // The next start reads them back: the options panel shows the new key (its label is wider).
  w.Write("look.input", "0.3s click \"Options Button\"\n");
  ASSERT_EQ(Zarnik(w, "look", "--data-dir " + w.Path("data") + " --input " + w.Path("look.input") + " --frames 40",
                   "ZARNIK_CAPTURE_AT=35=" + w.Path("again.png")),
            0);
  ASSERT_EQ(Zarnik(w, "fresh", "--data-dir " + w.Path("fresh") + " --input " + w.Path("look.input") + " --frames 40",
                   "ZARNIK_CAPTURE_AT=35=" + w.Path("fresh.png")),
            0);
  const RgbaImage again = Load(w.Path("again.png")), fresh = Load(w.Path("fresh.png"));
  EXPECT_NE(LightPixels(again, {80, 90, 300, 130}), LightPixels(fresh, {80, 90, 300, 130})) << "sensitivity 0.12, not 0.10";
  EXPECT_NE(LightPixels(again, {710, 380, 1170, 418}), LightPixels(fresh, {710, 380, 1170, 418})) << "Reload: T";
  // The arena at 80 degrees and at the game's own 65: the far wall takes a smaller share.
  w.Write("arena.input", "0.5s call MANAGER AddKey 0\n");
  for (const char* dir : {"data", "fresh"})
    ASSERT_EQ(Zarnik(w, std::string("arena_") + dir,
                     "--scene ScoreMode --data-dir " + w.Path(dir) + " --input " + w.Path("arena.input") + " --frames 30",
                     std::string("ZARNIK_CAPTURE_AT=20=") + w.Path(std::string("arena_") + dir + ".png")),
              0);
  const RgbaImage wide = Load(w.Path("arena_data.png")), plain = Load(w.Path("arena_fresh.png"));
  long long changed = 0;
  for (int y = 100; y < 500; ++y)
    for (int x = 0; x < 1280; ++x) {
      const std::uint8_t* p = &wide.pixels[(y * wide.width + x) * 4];
      const std::uint8_t* q = &plain.pixels[(y * plain.width + x) * 4];
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++changed;
    }
  EXPECT_GT(changed, 1280 * 400 / 10) << "the same place looks different through a wider lens";
}

// The menu's video clock and options in the window and headless: the same script ends in the
// same dump, past the video's first loop.
TEST(DesktopGame, AScriptedMenuRunInTheWindowMatchesTheHeadlessRun) {
  if (!fs::exists(fs::path(ZARNIK_ASSETS_DIR) / "scenes" / "MainMenu.json")) GTEST_SKIP() << "no menu scene yet";
  Workspace w;
  w.Write("menu.input",
          "0.5s click \"Music Button\"\n"
          "8s click \"Options Button\"\n"
          "8.5s click \"Field of view Up\"\n");
  ASSERT_EQ(Zarnik(w, "headless", "--headless --data-dir " + w.Path("h") + " --input " + w.Path("menu.input") +
                                      " --dump " + w.Path("h.json")),
            0);
  ASSERT_EQ(Zarnik(w, "window", "--data-dir " + w.Path("d") + " --input " + w.Path("menu.input") + " --dump " +
                                    w.Path("d.json")),
            0)
      << ReadFile(w.Path("window.err"));
  const std::string headless = ReadFile(w.Path("h.json"));
  ASSERT_NE(headless.find("Quirbo_01 (1).mp4"), std::string::npos);
  EXPECT_TRUE(headless == ReadFile(w.Path("d.json"))) << "the window's run differs from the headless one";
  EXPECT_EQ(ReadFile(w.Path("h/options.json")), ReadFile(w.Path("d/options.json")));
}

// The menu without the mouse (synthetic X keys): the arrows walk down to Quit, Enter asks, the
// focus moves onto the question's answers ("No" first), Right and Enter quit.
TEST(DesktopGame, TheMenuByKeyboardQuits) {
  if (Shell("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh)";
  if (!fs::exists(fs::path(ZARNIK_ASSETS_DIR) / "scenes" / "MainMenu.json")) GTEST_SKIP() << "no menu scene yet";
  Workspace w;
  const std::string live = "( " + Quote(ZARNIK_BINARY) + " --data-dir " + w.Path("data") + " --dump " +
                           w.Path("live.json") + " >" + Quote(w.Path("live.out")) + " 2>" + Quote(w.Path("live.err")) +
                           " & echo $! >" + Quote(w.Path("live.pid")) + "; wait $!; echo $? >" + Quote(w.Path("live.rc")) +
                           " ) &";
  ASSERT_EQ(Shell(live), 0);
  const int played = Shell(kFindWindow + "[ -n \"$W\" ] && sleep 1.5 && "
                           "for i in 1 2 3 4 5 6 7; do xdotool key Down; sleep 0.15; done && "
                           "sleep 0.3 && xdotool key Return && sleep 0.8 && xdotool key Right && sleep 0.3 && "
                           "xdotool key Return");
  for (int i = 0; i < 100 && !fs::exists(w.Path("live.rc")); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  if (!fs::exists(w.Path("live.rc"))) Shell("kill $(cat " + Quote(w.Path("live.pid")) + ") 2>/dev/null");  // it did not quit
  ASSERT_EQ(played, 0) << "the window did not come up or took no input";
  ASSERT_TRUE(fs::exists(w.Path("live.rc"))) << "the game did not quit";
  EXPECT_EQ(ReadFile(w.Path("live.rc")), "0\n") << ReadFile(w.Path("live.err"));
  const std::string dump = ReadFile(w.Path("live.json"));
  EXPECT_NE(dump.find("Are you sure you want to Exit the game? "), std::string::npos) << "it quit through the question";
}

// A mouse button bound in the options (synthetic X clicks): the press binds the action and
// presses nothing else; the next start has it.
TEST(DesktopGame, AMouseButtonIsBoundInTheOptions) {
  if (Shell("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh)";
  if (!fs::exists(fs::path(ZARNIK_ASSETS_DIR) / "scenes" / "MainMenu.json")) GTEST_SKIP() << "no menu scene yet";
  Workspace w;
  StartLive(w);
  // Options (left column), then Reload's row on the right, then the right button binds it.
  const int played = Shell(kFindWindow + "[ -n \"$W\" ] && sleep 1.5 && "
                           "xdotool mousemove --window $W 230 430 && sleep 0.2 && xdotool click 1 && sleep 0.5 && "
                           "xdotool mousemove --window $W 940 398 && sleep 0.2 && xdotool click 1 && sleep 0.5 && "
                           "xdotool click 3 && sleep 0.5");
  StopLive(w);
  ASSERT_EQ(played, 0) << "the window did not come up or took no input";
  const std::string bindings = ReadFile(w.Path("data/bindings.json"));
  EXPECT_NE(bindings.find("\"Reload\": [\n      \"Mouse Right\""), std::string::npos) << bindings;
  EXPECT_EQ(bindings.find("PowerPunch"), std::string::npos) << "the press bound Reload only";
}

// The window's own keys while a person plays (synthetic X keys): Alt+Enter turns fullscreen on
// and keeps it with the options, like the Options panel's switch, and the next Alt+Enter turns it
// off again; F3 on the way changes nothing that is kept. Alt goes down a while before Enter and
// is let go right after it, as a quick hand does: Enter's frame finds Alt already up.
TEST(DesktopGame, AltEnterTurnsFullscreenOnAndOffAndKeepsIt) {
  if (Shell("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh)";
  if (!fs::exists(fs::path(ZARNIK_ASSETS_DIR) / "scenes" / "MainMenu.json")) GTEST_SKIP() << "no menu scene yet";
  Workspace w;
  StartLive(w);
  // A loaded machine draws slowly: the options are given up to twenty seconds to be written.
  const std::string altEnter = "xdotool keydown alt && sleep 0.3 && xdotool keydown --delay 0 Return keyup --delay 0 alt keyup Return && ";
  const auto kept = [&](const char* value) {
    return "for i in $(seq 1 200); do grep -q '\"fullscreen\": " + std::string(value) + "' " +
           Quote(w.Path("data/options.json")) + " 2>/dev/null && break; sleep 0.1; done && grep -q '\"fullscreen\": " +
           value + "' " + Quote(w.Path("data/options.json"));
  };
  const int on = Shell(kFindWindow + "[ -n \"$W\" ] && sleep 1.5 && xdotool key F3 && sleep 0.3 && " + altEnter + kept("true"));
  const std::string options = ReadFile(w.Path("data/options.json"));
  const int off = on == 0 ? Shell("sleep 0.3 && " + altEnter + kept("false")) : -1;
  StopLive(w);
  ASSERT_EQ(on, 0) << "the window did not come up, or Alt+Enter did not turn fullscreen on: " << options;
  EXPECT_NE(options.find("\"fullscreen\": true"), std::string::npos) << options;
  EXPECT_EQ(off, 0) << "the second Alt+Enter did not turn fullscreen off: " << ReadFile(w.Path("data/options.json"));
}

TEST(DesktopGame, WithoutADisplayItSaysSoInOneLine) {
  Workspace w;
  EXPECT_EQ(Zarnik(w, "nodisplay", "--assets " + w.Assets() + " --data-dir " + w.Path("data") + " --scene Room --frames 5",
                   "env -u DISPLAY -u WAYLAND_DISPLAY"), 2);
  const std::string err = ReadFile(w.Path("nodisplay.err"));
  EXPECT_NE(err.find("no display found; run with --headless"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(DesktopGame, TimedemoPrintsItsFrameTimes) {
  Workspace w;
  w.Write("demo.input", "0 axis Vertical 1\n1s axis Vertical 0\n1.2s mouse 20 0\n");
  ASSERT_EQ(Zarnik(w, "demo", "--assets " + w.Assets() + " --scene Room --data-dir " + w.Path("data") + " --timedemo " +
                                  w.Path("demo.input")),
            0)
      << ReadFile(w.Path("demo.err"));
  const std::string out = ReadFile(w.Path("demo.out"));
  EXPECT_NE(out.find("timedemo: 132 frames, min "), std::string::npos) << out;  // one second past the last command
  EXPECT_NE(out.find(" median "), std::string::npos);
  EXPECT_NE(out.find(" p99 "), std::string::npos);
}


// On a machine without sound the player sees the game's own one line, not the sound libraries'
// start-up chatter (that goes to the debug log, shown with ZARNIK_DEBUG=1).
TEST(DesktopGame, StartingWithoutSoundSaysSoInAtMostOneLine) {
  Workspace w;
  ASSERT_EQ(Zarnik(w, "quiet", "--assets " + w.Assets() + " --scene Room --frames 5 --data-dir " + w.Path("data"),
                   "env ALSOFT_DRIVERS=alsa"),
            0)
      << ReadFile(w.Path("quiet.err"));
  const std::string err = ReadFile(w.Path("quiet.err"));
  std::stringstream lines(err);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    ++count;
    EXPECT_EQ(line.rfind("zarnik: ", 0), 0u) << "a line that is not the game's: " << line;
  }
  EXPECT_LE(count, 1) << err;
  if (count == 1) {
    EXPECT_NE(err.find("runs silent"), std::string::npos) << err;
    ASSERT_EQ(Zarnik(w, "debug", "--assets " + w.Assets() + " --scene Room --frames 5 --data-dir " + w.Path("data"),
                     "env ALSOFT_DRIVERS=alsa ZARNIK_DEBUG=1"),
              0);
    EXPECT_NE(ReadFile(w.Path("debug.err")).find("zarnik: debug: audio: "), std::string::npos)
        << "the libraries' lines are in the debug log";
  }
}


// A person pauses the arena and clicks "Resume": the click works the button and fires nothing
// (the gun faces the welcome ad and the far wall, so a shot would strike and use a bullet).
TEST(DesktopGame, ClickingResumeInTheArenaFiresNoShot) {
  if (Shell("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh)";
  Workspace w;
  const std::string live = "( " + Quote(ZARNIK_BINARY) + " --scene ScoreMode --seconds 7 --data-dir " + w.Path("data") +
                           " --dump " + w.Path("live.json") + " >" + Quote(w.Path("live.out")) + " 2>" +
                           Quote(w.Path("live.err")) + "; echo $? >" + Quote(w.Path("live.rc")) + " ) &";
  ASSERT_EQ(Shell(live), 0);
  const int played = Shell(kFindWindow + "[ -n \"$W\" ] && sleep 0.5 && xdotool key Escape && sleep 1.5 && "
                                        "xdotool mousemove --window $W 640 260 && sleep 0.3 && xdotool click 1");
  for (int i = 0; i < 600 && !fs::exists(w.Path("live.rc")); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(played, 0) << "the window did not come up or took no input";
  ASSERT_EQ(ReadFile(w.Path("live.rc")), "0\n") << ReadFile(w.Path("live.err"));
  const nlohmann::json dump = nlohmann::json::parse(ReadFile(w.Path("live.json")), nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << "no dump";
  int ammo = -1;
  bool paused = true;
  for (const auto& o : dump["objects"])
    for (const auto& script : o.value("scripts", nlohmann::json::array())) {
      if (script["type"] == "CameraAttack") ammo = script["fields"]["ammo"].get<int>();
      if (script["type"] == "PauseMenu") paused = script["fields"]["paused"].get<bool>();
    }
  EXPECT_FALSE(paused) << "the click resumed the round";
  EXPECT_EQ(ammo, 10) << "the click on Resume fired a shot";
}

}  // namespace
}  // namespace zk::e2e
