// The start-up check of the online settings, and the game's own settings passing it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/game_config.h"
#include "vocabulary/online_settings.h"

namespace zk {
namespace {

// Checks the online settings from three sides: the shipped configuration must pass CheckSettings,
// single damaged values must each give one problem line, and an override file must change only
// what it names. The tests load the real assets through LoadGameConfig or write small JSON files
// to a temporary folder. The malformed cases start from a copy of the shipped settings, so they
// depend on those being well formed.
TEST(OnlineSettings, TheShippedSettingsAreWellFormed) {
  engine::GameConfig config;
  std::string error;
  ASSERT_TRUE(engine::LoadGameConfig(ZARNIK_ASSETS_DIR, config, error)) << error;
  const std::vector<std::string> problems = online::CheckSettings(config.settings);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

// The page's own documents: relative addresses that, set on a page's address, pass the same check.
TEST(OnlineSettings, ThePagesDocumentsAreRelativeAndWholeOnceSetOnThePage) {
  engine::GameConfig config;
  std::string error;
  ASSERT_TRUE(engine::LoadGameConfig(ZARNIK_ASSETS_DIR, config, error)) << error;
  ASSERT_EQ(config.webFirstScene, "VersionCheck");
  ASSERT_TRUE(config.webSettings.count(online::kVersionDocument));
  // A copy, so the page's addresses can replace the game's own values and the whole set can be
  // checked together.
  auto settings = config.settings;
  for (const auto& [key, relative] : config.webSettings) {
    SCOPED_TRACE(key + " = " + relative);
    EXPECT_TRUE(settings.count(key)) << "a page setting replaces one the game has";
    EXPECT_FALSE(online::IsWebAddress(relative, false)) << "relative to the page";
    // The first folder is cut off before the lookup: "online/version.txt" is sought as
    // "version.txt" in scripts/online-sample. Without a slash, find gives npos, npos + 1 wraps to
    // 0 and the whole name is used.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(ZARNIK_ASSETS_DIR).parent_path() / "scripts" / "online-sample" /
                                        relative.substr(relative.find('/') + 1)) ||
                relative.ends_with("picture.png"))
        << "the web build publishes it beside the page";
    // Adding a host turns the relative path into an http address, which CheckSettings accepts for
    // the page and document settings but not for the award server.
    settings[key] = "http://localhost:8080/" + relative;
  }
  const std::vector<std::string> problems = online::CheckSettings(settings);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(OnlineSettings, PageSettingsThatAreNoObjectAreRefused) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zarnik-web-settings-test";
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the load reads it.
  std::ofstream(dir / "game.json") << R"({"firstScene": "Room1", "webSettings": "online/version.txt"})";
  engine::GameConfig config;
  std::string error;
  EXPECT_FALSE(engine::LoadGameConfig(dir.string(), config, error));
  EXPECT_NE(error.find("\"webSettings\" must be an object"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

TEST(OnlineSettings, EachMalformedSettingIsNamed) {
  engine::GameConfig good;
  std::string error;
  ASSERT_TRUE(engine::LoadGameConfig(ZARNIK_ASSETS_DIR, good, error)) << error;
  struct Case {
    const char* name;
    std::string value;
    const char* says;
  };
  // Each row breaks one rule. The sound salt is 7 characters of prefix plus 22 more, 29 in all;
  // dropping its final dot leaves 28 and brings the length message. The last two tokens are 72
  // bytes long and fail only on their last byte, a blank or one above the ASCII range.
  const Case cases[] = {
      {"awardServer", "http://awards.tolvane.invalid", "https"},
      {"awardServer", "https://", "https"},
      {"awardServer", "", "is not set"},
      {"awardSalt", "$2b$10$ZarnikAwardsSaltValue.", "$2a$10$"},
      {"awardSalt", "$2a$10$ZarnikAwardsSaltValue", "29"},
      {"awardSalt", "$2a$10$Zarnik+wardsSaltValue.", "may only use"},
      {"awardSalt", "$2a$10$ZarnikAwardsSaltValue/", "must end in"},
      {"awardFormToken", std::string(71, 'x'), "72"},
      {"awardFormToken", std::string(71, 'x') + " ", "72"},
      {"awardFormToken", std::string(71, 'x') + "\xC3", "72"},
      {"supportAddress", "support", "e-mail"},
      {"supportAddress", "@tolvane.invalid", "e-mail"},
      {"siteAddress", "www.tolvane.invalid", "address"},
      {"newsPicture", "file:///tmp/x.png", "address"},
      {"versionDocument", "https://www.tolvane.invalid/version .txt", "address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = " + c.value);
    auto settings = good.settings;
    // An empty value in the table means the setting is taken out altogether, which must be
    // reported as not set.
    if (c.value.empty()) {
      settings.erase(c.name);
    } else {
      settings[c.name] = c.value;
    }
    const std::vector<std::string> problems = online::CheckSettings(settings);
    // Exactly one, because the other settings are the shipped ones and a setting stops at its
    // first problem. It is an ASSERT since problems[0] is read next.
    ASSERT_EQ(problems.size(), 1u);
    // rfind from position 0 can match only at the start, so this tests that the line begins with
    // the setting's name.
    EXPECT_EQ(problems[0].rfind(std::string(c.name) + ": ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
  }
}

TEST(OnlineSettings, TheDataDirectoryCanOverrideSettings) {
  char tmpl[] = "/tmp/zarnik-settings-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  engine::GameConfig config;
  config.settings = {{"awardServer", "https://awards.tolvane.invalid"}, {"siteAddress", "https://www.tolvane.invalid"}};
  std::string error;
  EXPECT_TRUE(engine::ApplySettingsOverride(dir, config, error)) << "no file: nothing changes";
  EXPECT_EQ(config.settings.at("awardServer"), "https://awards.tolvane.invalid");

  std::ofstream(dir + "/game-settings.json") << R"({"settings": {"awardServer": "https://127.0.0.1:8443"}})";
  EXPECT_TRUE(engine::ApplySettingsOverride(dir, config, error)) << error;
  EXPECT_EQ(config.settings.at("awardServer"), "https://127.0.0.1:8443");
  // The override file names only awardServer, so siteAddress must keep its earlier value: the file
  // is merged in, not put in place of the settings.
  EXPECT_EQ(config.settings.at("siteAddress"), "https://www.tolvane.invalid");

  // Three ways to be refused: JSON that breaks off, a value that is a number, and a setting placed
  // outside the "settings" object.
  for (const char* bad : {"{", R"({"settings": {"siteAddress": 5}})", R"({"awardServer": "x"})"}) {
    SCOPED_TRACE(bad);
    std::ofstream(dir + "/game-settings.json") << bad;
    // Cleared so that the message tested below comes from this file and not from the one before.
    error.clear();
    EXPECT_FALSE(engine::ApplySettingsOverride(dir, config, error));
    EXPECT_NE(error.find("game-settings.json"), std::string::npos) << error;
    EXPECT_EQ(config.settings.at("siteAddress"), "https://www.tolvane.invalid") << "nothing changed";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zk
