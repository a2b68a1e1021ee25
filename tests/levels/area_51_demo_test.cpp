// The tester area's walkthrough played by the headless runner: Engage starts a test that
// spawns, the first Escape clears it, the second leaves for the menu before the tester check.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace zk {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct DemoRun {
  fs::path dir;
  int exitCode = -1;
  std::string log;
  json dump;
  std::vector<json> trace;
};

DemoRun Play(const std::string& extra) {
  DemoRun r;
  char tmpl[] = "/tmp/zarnik-area51-XXXXXX";
  r.dir = ::mkdtemp(tmpl);
  const std::string cmd = std::string("\"") + ZARNIK_BINARY + "\" --headless --scene Area_51 --input \"" +
                          ZARNIK_ASSETS_DIR + "/demo/Area_51.input\" --data-dir \"" + (r.dir / "data").string() +
                          "\" --dump \"" + (r.dir / "dump.json").string() + "\" --trace \"" +
                          (r.dir / "trace.jsonl").string() + "\" --log \"" + (r.dir / "log.txt").string() + "\" " +
                          extra + " > /dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream log(r.dir / "log.txt");
  r.log.assign(std::istreambuf_iterator<char>(log), {});
  std::ifstream dump(r.dir / "dump.json");
  r.dump = json::parse(dump, nullptr, false);
  std::ifstream trace(r.dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line);)
    if (!line.empty()) r.trace.push_back(json::parse(line, nullptr, false));
  fs::remove_all(r.dir);
  return r;
}

const json* Object(const json& dump, const std::string& path) {
  if (!dump.is_object() || !dump.contains("objects")) return nullptr;
  for (const json& o : dump["objects"])
    if (o.value("path", "") == path) return &o;
  return nullptr;
}

TEST(Area51Demo, ATestStartsSpawnsIsClearedAndThePlayerLeaves) {
  // Stopped just before the first Escape: a test is running and the spawner has made copies.
  DemoRun during = Play("--seconds 2.9");
  ASSERT_EQ(during.exitCode, 0) << during.log;
  EXPECT_EQ(during.log.find("Error"), std::string::npos) << during.log;
  EXPECT_EQ(during.log.find("Input script line"), std::string::npos) << during.log;
  const json* manager = Object(during.dump, "MANAGER");
  ASSERT_NE(manager, nullptr);
  const json& fields = manager->at("scripts").at(0).at("fields");
  EXPECT_EQ(fields.value("done", false), true);
  EXPECT_EQ(fields.value("MaxNumber", 0), 12);
  EXPECT_GE(fields.value("Num", 0), 1);
  EXPECT_EQ(during.dump.at("cursor").value("locked", false), true);

  // Just after it: cleared, editing, the cursor free, still in the area.
  DemoRun cleared = Play("--seconds 3.3");
  ASSERT_EQ(cleared.exitCode, 0) << cleared.log;
  manager = Object(cleared.dump, "MANAGER");
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->at("scripts").at(0).at("fields").value("done", true), false);
  EXPECT_EQ(manager->at("scripts").at(0).at("fields").value("Num", -1), 0);
  const json* scoreText = Object(cleared.dump, "Canvas/ScoreText");
  ASSERT_NE(scoreText, nullptr);
  EXPECT_EQ(scoreText->at("widgets").at(0).value("text", ""), "EDITING MODE");
  EXPECT_EQ(cleared.dump.at("cursor").value("locked", true), false);
  EXPECT_EQ(cleared.dump.value("scene", ""), "Area_51");

  // The whole walk: the second Escape leaves for the menu, before any session check.
  DemoRun all = Play("--service succeed");
  ASSERT_EQ(all.exitCode, 0) << all.log;
  bool toMenu = false, asked = false;
  for (const json& e : all.trace) {
    if (e.value("event", "") == "scene.load" && e.value("scene", "") == "MainMenu") {
      toMenu = true;
      EXPECT_EQ(e.value("frame", 0), 216) << "3.6 s";
    }
    asked |= e.value("event", "") == "service.call";
  }
  EXPECT_TRUE(toMenu);
  EXPECT_FALSE(asked) << "the player left before the tester check";
}

}  // namespace
}  // namespace zk
