// The start-up check of the online settings, and the game's own settings passing it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/game_config.h"
#include "vocabulary/online_settings.h"

namespace zk {
namespace {

TEST(OnlineSettings, TheShippedSettingsAreWellFormed) {
  engine::GameConfig config;
  std::string error;
  ASSERT_TRUE(engine::LoadGameConfig(ZARNIK_ASSETS_DIR, config, error)) << error;
  const std::vector<std::string> problems = online::CheckSettings(config.settings);
  EXPECT_TRUE(problems.empty()) << problems.front();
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
    if (c.value.empty()) {
      settings.erase(c.name);
    } else {
      settings[c.name] = c.value;
    }
    const std::vector<std::string> problems = online::CheckSettings(settings);
    ASSERT_EQ(problems.size(), 1u);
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
  EXPECT_EQ(config.settings.at("siteAddress"), "https://www.tolvane.invalid");

  for (const char* bad : {"{", R"({"settings": {"siteAddress": 5}})", R"({"awardServer": "x"})"}) {
    SCOPED_TRACE(bad);
    std::ofstream(dir + "/game-settings.json") << bad;
    error.clear();
    EXPECT_FALSE(engine::ApplySettingsOverride(dir, config, error));
    EXPECT_NE(error.find("game-settings.json"), std::string::npos) << error;
    EXPECT_EQ(config.settings.at("siteAddress"), "https://www.tolvane.invalid") << "nothing changed";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zk
