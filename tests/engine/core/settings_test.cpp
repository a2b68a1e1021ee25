// The settings store: defaults, types, flush once a frame, damaged documents kept aside.
#include <gtest/gtest.h>

#include "engine/core/settings.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

TEST(Settings, MissingKeysReadZeroAndEmptyAndTypesDoNotMix) {
  test::Fixture fx;
  EXPECT_EQ(SettingsStore::GetInt("HighScore"), 0);
  EXPECT_EQ(SettingsStore::GetString("GJusername"), "");
  SettingsStore::SetInt("HighScore", -250);
  SettingsStore::SetString("GJusername", "ann");
  EXPECT_EQ(SettingsStore::GetInt("HighScore"), -250);
  EXPECT_EQ(SettingsStore::GetInt("GJusername"), 0);
  EXPECT_EQ(SettingsStore::GetString("HighScore"), "");
  SettingsStore::DeleteAll();
  EXPECT_EQ(SettingsStore::GetInt("HighScore"), 0);
  EXPECT_EQ(SettingsStore::GetString("GJusername"), "");
}

TEST(Settings, WritesReachTheBackendOnceAtTheEndOfTheFrame) {
  test::Fixture fx;
  SettingsStore::SetInt("A", 1);
  SettingsStore::SetInt("B", 2);
  EXPECT_EQ(fx.StoreFile().saves, 0);
  fx.Step(1);
  EXPECT_EQ(fx.StoreFile().saves, 1);
  fx.Step(3);
  EXPECT_EQ(fx.StoreFile().saves, 1) << "nothing changed, nothing written";
  SettingsStore::SetInt("A", 1);
  fx.Step(1);
  EXPECT_EQ(fx.StoreFile().saves, 1) << "writing the same value changes nothing";
}

TEST(Settings, DocumentRoundTripsAndDamagedOnesAreKeptAside) {
  auto backend = std::make_shared<engine::MemorySettingsBackend>();
  std::vector<std::string> log;
  {
    engine::Settings s(backend, [&](const std::string& l) { log.push_back(l); });
    s.SetInt("Progress", 8);
    s.SetString("GJusername", "bo");
    s.Flush();
  }
  {
    engine::Settings s(backend, [&](const std::string& l) { log.push_back(l); });
    EXPECT_EQ(s.GetInt("Progress"), 8);
    EXPECT_EQ(s.GetString("GJusername"), "bo");
  }
  EXPECT_TRUE(log.empty());

  const char* damaged[] = {"{\"Progress\": 8", "[1, 2]", "{\"Progress\": 1.5}", "{\"Progress\": 99999999999}",
                           "{\"Progress\": [1]}"};
  for (const char* doc : damaged) {
    SCOPED_TRACE(doc);
    backend->document = doc;
    backend->keptAside.reset();
    log.clear();
    engine::Settings s(backend, [&](const std::string& l) { log.push_back(l); });
    EXPECT_EQ(s.GetInt("Progress"), 0) << "starts as a first run";
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("kept the damaged file"), std::string::npos);
    EXPECT_EQ(backend->keptAside, std::string(doc)) << "the damaged document is kept, not overwritten";
  }
}

}  // namespace
}  // namespace zk
