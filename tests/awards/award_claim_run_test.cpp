// A whole headless run of the game claiming awards against the loopback award server: the input
// script types the account, the trace shows the request with its field names, and neither the
// log, the trace nor the dump holds the password or its hash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "backends/desktop/crypt_hasher.h"
#include "tests/support/https_server.h"
#include "tests/support/online_rig.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(AwardClaimRun, TheGameClaimsAndKeepsThePasswordOutOfEveryRecord) {
  test::HttpsServer server([](const test::HttpRequest&) { return test::HttpReply{200, "Success!"}; });
  char tmpl[] = "/tmp/zarnik-claim-run-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  // The game's own assets, and one scene holding the award panel as the menus place it.
  const fs::path assets = dir / "assets";
  fs::create_directories(assets / "scenes");
  for (const auto& entry : fs::directory_iterator(ZARNIK_ASSETS_DIR))
    if (entry.path().filename() != "scenes") fs::create_symlink(entry.path(), assets / entry.path().filename());
  std::ofstream(assets / "scenes" / "ClaimRun.json")
      << R"({"objects": [{"name": "Canvas", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}], "children": [{"template": "Ui_AwardPanel"}]}]})";
  const fs::path data = dir / "data";
  fs::create_directories(data);
  std::ofstream(data / "settings.json") << R"({"HighScore": -150000})";
  std::ofstream(data / "game-settings.json") << R"({"settings": {"awardServer": ")" << server.Url() << R"("}})";
  std::ofstream(dir / "claim.input") << "1 call Ui_AwardPanel GameEnd\n2 click AwardUsername\n3 type tester\n"
                                        "4 click AwardPassword\n5 type \"sekret-Pa55\"\n6 click \"Claim Button\"\n";

  // A headless run does not wait for the network: eight million frames of this small scene last
  // a second or more, hundreds of times what the loopback answer takes.
  const std::string cmd = "ZARNIK_CA_FILE=\"" + server.CaFile() + "\" \"" + ZARNIK_BINARY + "\" --headless --assets \"" +
                          assets.string() + "\" --scene ClaimRun --data-dir \"" + data.string() + "\" --input \"" +
                          (dir / "claim.input").string() + "\" --frames 8000000 --trace \"" + (dir / "trace.jsonl").string() +
                          "\" --dump \"" + (dir / "dump.json").string() + "\" --log \"" + (dir / "log.txt").string() +
                          "\" > \"" + (dir / "out.txt").string() + "\" 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(dir / "out.txt");

  ASSERT_EQ(server.RequestCount(), 1u) << ReadAll(dir / "out.txt");
  const auto form = test::ParseForm(server.Requests()[0].body);
  ASSERT_EQ(form.size(), 4u);
  EXPECT_EQ(form[0].second, "tester");
  EXPECT_EQ(form[2].second, "QRB_flashlight, QRB_knife");
  const std::string hash = native::CryptHasher().Hash2a("sekret-Pa55", "$2a$10$ZarnikAwardsSaltValue.");
  EXPECT_EQ(form[1].second, hash) << "the configured salt of game.json";

  const std::string trace = ReadAll(dir / "trace.jsonl");
  EXPECT_NE(trace.find(R"("fields":["username","password","awards","token"])"), std::string::npos) << trace;
  EXPECT_NE(trace.find(R"("event":"web.done")"), std::string::npos) << trace;
  for (const char* file : {"trace.jsonl", "dump.json", "log.txt", "out.txt"}) {
    const std::string text = ReadAll(dir / file);
    EXPECT_EQ(text.find("sekret"), std::string::npos) << file;
    EXPECT_EQ(text.find(hash.substr(29)), std::string::npos) << file;
  }
  const nlohmann::json dump = nlohmann::json::parse(ReadAll(dir / "dump.json"));
  bool succeeded = false;
  for (const auto& o : dump["objects"]) succeeded = succeeded || (o["name"] == "AwardSuccessPanel" && o["active"] == true);
  EXPECT_TRUE(succeeded) << "the success panel is up at the end";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zk
