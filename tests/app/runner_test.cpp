// The headless runner seen from outside: what its dump and trace show of a played round, the
// game-service switch, and a log that starts afresh.
#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

namespace zk::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the game executable as a child process and judges it by what it leaves behind: exit code,
// output, log, dump and trace. RunGame makes a temporary folder, runs the game there, reads
// everything into a RunResult and deletes the folder. Tests then query the result, with Events for
// what happened during the run and Object for how things stood at its end. The last test only asks
// the dynamic loader which libraries the executable needs.
const fs::path kAssets = ZARNIK_ASSETS_DIR;

// A file that cannot be opened reads as an empty string. RunGame relies on this for runs that end
// without writing a dump or a trace.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct RunResult {
  int exitCode = -1;
  std::string output, log;
  // Stays null when the run wrote no dump, so tests check the exit code before they look into it.
  json dump;
  std::vector<json> trace;

  // Trace events of that kind whose fields include every one of `match`.
  std::vector<json> Events(const std::string& event, const json& match = json::object()) const {
    std::vector<json> out;
    for (const json& e : trace) {
      if (e.value("event", "") != event) continue;
      bool all = true;
      // The key is looked for before it is read, because reading a missing key of a const json
      // object is undefined. For example, {"operation": "trophy", "answer": false} takes an event
      // that has both values, whatever other fields it carries; an empty match takes every event
      // of the kind.
      for (const auto& [k, v] : match.items()) all = all && e.contains(k) && e[k] == v;
      if (all) out.push_back(e);
    }
    return out;
  }
  // Returns the first object with exactly this path, or null if there is none. The pointer leads
  // into dump, so it is valid only while this RunResult lives.
  const json* Object(const std::string& path) const {
    for (const json& o : dump["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
};

// Runs the game headless with a fresh data folder, a dump, a trace and a log file.
RunResult RunGame(const std::string& args, const std::string& input = {}) {
  // mkdtemp writes the unique name over the six X's, so this must be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/zarnik-runner-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  fs::create_directories(dir / "data");
  std::string extra;
  if (!input.empty()) {
    std::ofstream(dir / "run.input") << input;
    extra = " --input \"" + (dir / "run.input").string() + "\"";
  }
  // The paths are quoted for the shell, but args is put in as it stands so that it can carry
  // several flags. A caller with a path in args has to quote it, as the demo test does.
  const std::string cmd = std::string("\"") + ZARNIK_BINARY + "\" --headless --data-dir \"" + (dir / "data").string() +
                          "\" --dump \"" + (dir / "dump.json").string() + "\" --trace \"" +
                          (dir / "trace.jsonl").string() + "\" --log \"" + (dir / "log.txt").string() + "\" " + args +
                          extra + " > \"" + (dir / "out.txt").string() + "\" 2>&1";
  RunResult r;
  const int status = std::system(cmd.c_str());
  // system returns a wait status like pclose. A run that did not exit normally becomes -1, so a
  // test that expects 0 or 2 fails.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.output = ReadFile(dir / "out.txt");
  r.log = ReadFile(dir / "log.txt");
  const std::string dump = ReadFile(dir / "dump.json");
  // json::parse throws on empty text, so a run without a dump skips it and can still be checked by
  // exit code and output.
  if (!dump.empty()) r.dump = json::parse(dump);
  std::istringstream lines(ReadFile(dir / "trace.jsonl"));
  // Each line of the trace is a JSON document of its own, so the file is parsed line by line and
  // not as a whole.
  for (std::string line; std::getline(lines, line);) r.trace.push_back(json::parse(line));
  // Everything has been read into r by now; nothing in the result refers to the folder.
  fs::remove_all(dir);
  return r;
}

TEST(HeadlessRunner, TheDemoRoundShowsWidgetsSoundsAnimatorsAndTrophies) {
  const RunResult r = RunGame("--scene ScoreMode --seconds 20 --input \"" + (kAssets / "demo" / "arena.input").string() + "\"");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_FALSE(r.trace.empty());

  // What the interface shows at the end: the score line's text, the health bar's value.
  const json* score = r.Object("Canvas/ScoreText");
  ASSERT_NE(score, nullptr);
  ASSERT_EQ((*score)["widgets"][0]["kind"], "Text");
  EXPECT_EQ((*score)["widgets"][0]["text"], "Score: 50 points");
  EXPECT_EQ((*score)["widgets"][0]["visible"], true);
  const json* resume = r.Object("Canvas/PausePanel/Resume Button");
  ASSERT_NE(resume, nullptr);
  // Without this flag the loop would pass even if the object had no Button widget at all.
  bool button = false;
  for (const json& w : (*resume)["widgets"])
    if (w["kind"] == "Button") {
      button = true;
      EXPECT_EQ(w["visible"], false) << "the pause panel was closed again";
      EXPECT_EQ(w["interactable"], true);
    }
  EXPECT_TRUE(button);
  EXPECT_EQ(r.dump["scene"], "ScoreMode");
  // The script's pause must have been undone, or the time scale would not be back at 1.
  EXPECT_EQ(r.dump["timeScale"], 1.0);
  // The round ends in death: the death panel frees the cursor.
  EXPECT_EQ(r.dump["cursor"]["locked"], false);
  EXPECT_EQ(r.dump["cursor"]["visible"], true);

  // A punch is heard, and the view model's animator gets its trigger, in the trace and the dump.
  EXPECT_FALSE(r.Events("sound.play", {{"object", "FPSController/PlayerCamera"}}).empty());
  EXPECT_FALSE(r.Events("sound.play", {{"object", "MANAGER/Music"}, {"loop", true}}).empty());
  const auto punches = r.Events("animator.trigger", {{"object", "FPSController/PlayerCamera/PlayerUI"},
                                                     {"trigger", "HandPunch"}});
  EXPECT_EQ(punches.size(), 3u);
  const json* hands = r.Object("Dead/Dead/PlayerUI");  // the player and its camera renamed on death
  ASSERT_NE(hands, nullptr);
  // The same three punches are counted twice, as events in the trace and as a total in the dump.
  // The paths differ because the trace keeps the name from the moment of the punch and the dump
  // shows the name at the end.
  EXPECT_EQ((*hands)["animators"][0]["triggerCounts"]["HandPunch"], 3);

  // Two trophies asked for (the dry gun, the bare-hand kill), refused offline, each followed by
  // its notice.
  const auto trophies = r.Events("service.call", {{"operation", "trophy"}});
  ASSERT_EQ(trophies.size(), 2u);
  // The filter takes only answers of false, so two matches for two calls mean that both were
  // refused.
  const auto answers = r.Events("service.answer", {{"operation", "trophy"}, {"answer", false}});
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_EQ(r.Events("notice", {{"text", "You have unlocked a trophy! It's saved until you sync..."}}).size(), 2u);
  for (const json& e : r.trace) {
    EXPECT_TRUE(e.contains("frame") && e.contains("time")) << e.dump();
  }
}

// The round ends at once: points, then a blow no player survives.
const std::string kQuickDeath = "0 call MANAGER AddKey 40\n0.5s call PlayerCamera Hit 500\n";

TEST(HeadlessRunner, TheServiceSwitchPicksHowTheScoreUploadGoes) {
  struct Case {
    std::string args;
    bool succeeds;
    std::string notice;
    // Least number of frames between the upload call and its answer; 0 also allows an answer in
    // the same frame.
    int minFramesToAnswer;
  };
  // The first case passes no switch and expects the same as "offline", which pins the default. The
  // last one wants at least 89 frames within 1.5 s, so a clearly longer default frame time would
  // break it.
  const std::vector<Case> cases = {
      {"", false, "Your Highscore is saved until you sync...", 0},
      {"--service offline", false, "Your Highscore is saved until you sync...", 0},
      {"--service fail", false, "Your Highscore is saved until you sync...", 0},
      {"--service succeed", true, "Your Score is uploaded successfully!", 0},
      {"--service succeed --service-delay 1.5", true, "Your Score is uploaded successfully!", 89},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Three seconds leave room for the slowest case: the blow falls at 0.5 s and the delayed
    // answer comes about 1.5 s later, near 2 s.
    const RunResult r = RunGame("--scene ScoreMode --seconds 3 " + c.args, kQuickDeath);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.log.find(c.succeeds ? "Score Add Successful." : "Score Add Failed."), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Notice: " + c.notice), std::string::npos) << r.log;
    // The 40 points from the script must arrive both as the number 40 and as the text "40"; a call
    // with only one of them does not match.
    const auto calls = r.Events("service.call", {{"operation", "score"}, {"score", 40}, {"display", "40"}});
    const auto answers = r.Events("service.answer", {{"operation", "score"}, {"answer", c.succeeds}});
    // These two stop the test on a wrong count, because the frame comparison below reads element 0
    // of both lists.
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_GE(answers[0]["frame"].get<int>() - calls[0]["frame"].get<int>(), c.minFramesToAnswer);
    // Exactly one, so a notice shown twice fails as well as a missing one.
    EXPECT_EQ(r.Events("notice", {{"text", c.notice}}).size(), 1u);
  }
}

TEST(HeadlessRunner, AServiceThatIsNotThereIsRefusedWithAMessage) {
  // A server needs its address.
  RunResult r = RunGame("--scene ScoreMode --frames 1 --service server");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("no server address: give --service-url or the setting \"serviceUrl\""), std::string::npos)
      << r.output;
  r = RunGame("--scene ScoreMode --frames 1 --service cloud");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("\"cloud\" is not a game service"), std::string::npos) << r.output;
  // The service name is valid here, so it is the delay alone that gets the run refused.
  r = RunGame("--scene ScoreMode --frames 1 --service succeed --service-delay soon");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("--service-delay"), std::string::npos) << r.output;
}

TEST(HeadlessRunner, InputScriptsAddressObjectsByPathAndOccurrence) {
  // Pause, then resume through the button's full path; points to the first and only manager.
  const RunResult r = RunGame("--scene ScoreMode --frames 120",
                        "0 call MANAGER#1 AddKey 7\n"
                        "10 tap Cancel\n"
                        "30 click \"Canvas/PausePanel/Resume Button\"\n"
                        "40 call MANAGER#2 AddKey 1\n");
  // The script's last line names an object that does not exist, yet the run ends with 0. A missing
  // object is only logged when its line is played, unlike an unknown command, which ends the run
  // with exit code 2.
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json* score = r.Object("Canvas/ScoreText");
  ASSERT_NE(score, nullptr);
  // Had "#2" fallen back to the only manager, its extra point would make this 8.
  EXPECT_EQ((*score)["widgets"][0]["text"], "Score: 7 points") << "a frame-0 call lands after the start hooks";
  EXPECT_EQ(r.dump["timeScale"], 1.0) << "the resume button was clicked";
  EXPECT_NE(r.log.find("Input script line 4: no object at \"MANAGER#2\""), std::string::npos) << r.log;
}

TEST(HeadlessRunner, TheLogStartsAfreshAndTheDumpIsTheSameTwice) {
  char tmpl[] = "/tmp/zarnik-runner-log-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  const fs::path log = dir / "log.txt";
  // Gives the log an old line, which the run must drop rather than append to.
  std::ofstream(log) << "a line of an earlier run\n";
  const std::string cmd = std::string("\"") + ZARNIK_BINARY + "\" --headless --scene ScoreMode --frames 30 --data-dir \"" +
                          (dir / "data").string() + "\" --log \"" + log.string() + "\" --dump \"" +
                          (dir / "d1.json").string() + "\" > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(ReadFile(log).find("earlier run"), std::string::npos);
  // The second run gets a data folder of its own, so nothing saved by the first can change its
  // dump. Neither run passes a seed, so the dumps must agree on the defaults.
  const std::string again = std::string("\"") + ZARNIK_BINARY + "\" --headless --scene ScoreMode --frames 30 --data-dir \"" +
                            (dir / "data2").string() + "\" --dump \"" + (dir / "d2.json").string() + "\" > /dev/null 2>&1";
  ASSERT_EQ(std::system(again.c_str()), 0);
  const std::string first = ReadFile(dir / "d1.json");
  // Two missing dumps would both read as empty and compare equal, so the first must be shown to
  // hold something.
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(first == ReadFile(dir / "d2.json"));
  // Objects come sorted by path.
  const json d = json::parse(first);
  std::string last;
  for (const json& o : d["objects"]) {
    // Less or equal, since objects may share a path. The empty string that last starts with sorts
    // before every path.
    EXPECT_LE(last, o["path"].get<std::string>());
    last = o["path"].get<std::string>();
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zk::app

namespace zk::app {
namespace {

// The libraries the dynamic loader would load for the game executable (as ldd lists them).
std::string LoadedLibraries() {
  // With this variable set, glibc's loader prints the list and exits before main, so no game is
  // started.
  const std::string cmd = std::string("LD_TRACE_LOADED_OBJECTS=1 \"") + ZARNIK_BINARY + "\" 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  // If popen failed, the result is empty and the caller's search for libc.so fails, instead of
  // every display library seeming absent.
  if (p) ::pclose(p);
  return out;
}

// The dump tells where each shown widget is on a screen of the run's size, as the window lays it
// out: the rectangle follows the size, a text's lines sit inside their widget, a hidden widget
// has no place.
TEST(HeadlessRunner, TheDumpPlacesEachShownWidgetOnTheRunsScreen) {
  const auto widget = [](const RunResult& r, const std::string& path, const std::string& kind) -> json {
    const json* o = r.Object(path);
    if (!o || !o->contains("widgets")) return nullptr;
    for (const json& w : (*o)["widgets"])
      if (w["kind"] == kind) return w;
    return nullptr;
  };
  const RunResult big = RunGame("--scene MainMenu --frames 5 --no-network --width 1280 --height 720");
  const RunResult small = RunGame("--scene MainMenu --frames 5 --no-network --width 640 --height 360");
  const RunResult tall = RunGame("--scene MainMenu --frames 5 --no-network --width 390 --height 844");
  ASSERT_EQ(big.exitCode, 0) << big.output;
  ASSERT_EQ(small.exitCode, 0) << small.output;
  ASSERT_EQ(tall.exitCode, 0) << tall.output;
  const json button = widget(big, "Canvas/Story Button", "Text");
  ASSERT_TRUE(button.is_object());
  // Anchored at the left edge halfway down, 80 reference pixels in and 120 up, 300 by 52.
  EXPECT_EQ(button["rect"], json::array({80, 360 - 120 - 26, 300, 52}));
  EXPECT_EQ(widget(small, "Canvas/Story Button", "Text")["rect"], json::array({40, 180 - 60 - 13, 150, 26}))
      << "half the screen, half the size";
  const json lines = button["textRect"];
  ASSERT_TRUE(lines.is_array());
  EXPECT_GT(lines[0].get<double>(), 80);
  EXPECT_LT(lines[0].get<double>() + lines[2].get<double>(), 380);
  EXPECT_GT(lines[1].get<double>(), 214);
  EXPECT_LT(lines[1].get<double>() + lines[3].get<double>(), 266);
  EXPECT_NEAR(lines[0].get<double>() + lines[2].get<double>() / 2, 230, 1) << "centred in its button";
  // On a phone held upright the width counts three quarters of the scale.
  const double scale = std::pow(390.0 / 1280.0, 0.75) * std::pow(844.0 / 720.0, 0.25);
  const json phone = widget(tall, "Canvas/Story Button", "Text")["rect"];
  EXPECT_NEAR(phone[2].get<double>(), 300 * scale, 1e-3);
  EXPECT_NEAR(phone[1].get<double>(), 422 - (120 + 26) * scale, 1e-3);
  // The hidden info panel and its text have no place on screen.
  const json hidden = widget(big, "Canvas/InfoPanel/InfoPanel Box/InfoText", "Text");
  ASSERT_TRUE(hidden.is_object());
  EXPECT_FALSE(hidden["visible"]);
  EXPECT_FALSE(hidden.contains("rect"));
  EXPECT_FALSE(hidden.contains("textRect"));
}

TEST(HeadlessRunner, NeedsNoDisplayLibraries) {
  const std::string libs = LoadedLibraries();
  ASSERT_NE(libs.find("libc.so"), std::string::npos) << libs;  // the listing worked
  // The names are searched as parts of the listing, so version endings do not matter. The dot in
  // "libGL." keeps it from matching longer names such as libGLdispatch.
  for (const char* display : {"libglfw", "libGLESv2", "libGL.", "libEGL", "libopenal", "libX11", "libxcb", "libasound"})
    EXPECT_EQ(libs.find(display), std::string::npos) << display << " is loaded by a headless run:\n" << libs;
}

// The libraries a headless run of `program` initialised from its start to its end, those opened
// on the way included, as the dynamic loader reports them.
std::string LibrariesOfARun(const std::string& program, const fs::path& dataDir) {
  const std::string cmd = "LD_DEBUG=libs \"" + program + "\" --headless --scene ScoreMode --frames 30 --no-network" +
                          " --data-dir \"" + dataDir.string() + "\" 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[1024];
  while (p && std::fgets(buf, sizeof buf, p))
    if (std::strstr(buf, "calling init:")) out += buf;
  if (p) ::pclose(p);
  return out;
}

TEST(HeadlessRunner, LoadsNoWindowSoundVideoOrNetworkLibraryWhicheverProgramStartsIt) {
  const fs::path bin = fs::path(ZARNIK_BINARY).parent_path();
  const fs::path dir = fs::temp_directory_path() / ("zarnik-libs-" + std::to_string(::getpid()));
  for (const char* program : {"zarnik", "zarnik-desktop"}) {
    SCOPED_TRACE(program);
    const fs::path path = bin / program;
    if (!fs::exists(path)) continue;  // a build without the window has no zarnik-desktop
    const std::string libs = LibrariesOfARun(path.string(), dir / program);
    ASSERT_NE(libs.find("libc.so"), std::string::npos) << libs;  // the loader's report was read
    for (const char* unused : {"libglfw", "libGLESv2", "libEGL", "libX11", "libxcb", "libopenal", "libasound",
                               "libpulse", "libavcodec", "libavformat", "libswscale", "libcurl", "libssl"})
      EXPECT_EQ(libs.find(unused), std::string::npos) << unused << " is loaded by a headless run:\n" << libs;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zk::app
