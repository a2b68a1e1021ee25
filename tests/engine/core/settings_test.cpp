// The settings store: defaults, types, flush once a frame, damaged documents kept aside.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/settings.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

// Each key holds one type: asking for the other type gives that type's empty value, 0 or "", with
// no conversion. The text "ann" read as a number is therefore 0, and -250 read as text is "".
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
  // Both writes are still only in memory here. The step below ends the frame and saves them
  // together, so two changed keys cost one save.
  EXPECT_EQ(fx.StoreFile().saves, 0);
  fx.Step(1);
  EXPECT_EQ(fx.StoreFile().saves, 1);
  fx.Step(3);
  EXPECT_EQ(fx.StoreFile().saves, 1) << "nothing changed, nothing written";
  // A is already 1, so this write leaves nothing to flush and the count stays at 1 after the next
  // step.
  SettingsStore::SetInt("A", 1);
  fx.Step(1);
  EXPECT_EQ(fx.StoreFile().saves, 1) << "writing the same value changes nothing";
}

TEST(Settings, DocumentRoundTripsAndDamagedOnesAreKeptAside) {
  // The backend outlives each Settings built on it, so a later store can only get its values from
  // the document an earlier one flushed.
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

  // Not a settings document at all: kept aside, and the game starts as on a first run.
  const char* damaged[] = {"{\"Progress\": 8", "[1, 2]"};
  for (const char* doc : damaged) {
    SCOPED_TRACE(doc);
    backend->document = doc;
    // The backend and the log are shared by both passes. Without clearing them, the second pass
    // would count two log lines and could see the first pass's kept copy.
    backend->keptAside.reset();
    log.clear();
    engine::Settings s(backend, [&](const std::string& l) { log.push_back(l); });
    EXPECT_EQ(s.GetInt("Progress"), 0) << "starts as a first run";
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("kept the damaged file"), std::string::npos);
    EXPECT_EQ(backend->keptAside, std::string(doc)) << "the damaged document is kept, not overwritten";
  }
}

// A stored text that is no UTF-8 is saved with its faulty bytes replaced; the rest of the store
// is written as it is, and reads back.
TEST(Settings, ATextThatIsNoUtf8IsSavedWithoutLosingTheStore) {
  auto backend = std::make_shared<engine::MemorySettingsBackend>();
  {
    engine::Settings s(backend, [](const std::string&) {});
    s.SetInt("Progress", 5);
    // C3 opens a two-byte UTF-8 sequence and nothing follows it. The JSON library's dump throws on
    // such text by default, which would lose Progress too; the read below expects EF BF BD, the
    // replacement character U+FFFD, in its place.
    s.SetString("GJusername", "bo\xC3");
    ASSERT_NO_THROW(s.Flush());
  }
  engine::Settings s(backend, [](const std::string&) {});
  EXPECT_EQ(s.GetInt("Progress"), 5);
  EXPECT_EQ(s.GetString("GJusername"), "bo\xEF\xBF\xBD");
}

TEST(Settings, OneBadValueKeepsTheOtherKeysAndIsWrittenBackAsItWas) {
  // A fraction, a number beyond 32 bits (the limit is 2147483647), an array and a null: each is
  // valid JSON, but none can be read as an int.
  const char* bad[] = {"1.5", "99999999999", "[1]", "null"};
  for (const char* value : bad) {
    SCOPED_TRACE(value);
    auto backend = std::make_shared<engine::MemorySettingsBackend>();
    backend->document = std::string("{\"HighScore\": 40, \"MusicOFF\": 1, \"Progress\": ") + value + "}";
    std::vector<std::string> log;
    engine::Settings s(backend, [&](const std::string& l) { log.push_back(l); });
    EXPECT_EQ(s.GetInt("Progress"), 0) << "reads as missing";
    EXPECT_EQ(s.GetInt("HighScore"), 40);
    EXPECT_EQ(s.GetInt("MusicOFF"), 1);
    EXPECT_FALSE(backend->keptAside);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"Progress\""), std::string::npos) << log[0];
    // Changing another key makes the flush write the whole document, so the check below shows the
    // bad value survives a real save.
    s.SetInt("HighScore", 50);
    s.Flush();
    EXPECT_EQ(nlohmann::json::parse(*backend->document)["Progress"], nlohmann::json::parse(value)) << *backend->document;
    s.SetInt("Progress", 3);  // stored again by the game: the new value replaces it
    s.Flush();
    engine::Settings again(backend, [](const std::string&) {});
    EXPECT_EQ(again.GetInt("Progress"), 3);
    EXPECT_EQ(again.GetInt("HighScore"), 50);
  }
}

// A store that cannot be read (permission denied): it must be left exactly as it is.
class UnreadableBackend : public engine::SettingsBackend {
 public:
  // An empty result with the error filled in tells the store that reading failed.
  std::optional<std::string> Load(std::string& error) override {
    error = "settings.json: Permission denied";
    return std::nullopt;
  }
  // Reports success, so a forbidden write would show only in the counter.
  bool Save(const std::string&, std::string&) override {
    ++saves;
    return true;
  }
  std::string KeepAside() override {
    ++asides;
    return "aside";
  }
  int saves = 0, asides = 0;
};

TEST(Settings, AFileThatCannotBeReadIsReportedAndNeverMovedOrWrittenOver) {
  auto backend = std::make_shared<UnreadableBackend>();
  std::vector<std::string> log;
  engine::Settings s(backend, [&](const std::string& l) { log.push_back(l); });
  // The log line is there before any key is read: the document is loaded in the constructor.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Permission denied"), std::string::npos);
  EXPECT_NE(log[0].find("left as it is"), std::string::npos);
  s.SetInt("Progress", 2);
  EXPECT_EQ(s.GetInt("Progress"), 2) << "the run goes on";
  // Progress has just changed, so there is something to write: zero saves means the flush held
  // back, not that it was idle.
  s.Flush();
  EXPECT_EQ(backend->saves, 0);
  EXPECT_EQ(backend->asides, 0);
}

}  // namespace
}  // namespace zk
