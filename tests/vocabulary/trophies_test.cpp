// The standard unlock procedure: one request per device, the key stored at once, and the
// log line and notice of the service's answer.
#include <gtest/gtest.h>

#include <set>

#include "service/core/catalogue.h"
#include "tests/support/fixture.h"
#include "vocabulary/trophies.h"

namespace zk {
namespace {

// Unlocks its trophy in every frame while its condition holds, as the unlocking Scripts do.
class StickyCondition : public Script {
  ZK_SCRIPT(StickyCondition)
 public:
  // Starts true, so adding the Script is enough to make the first Update call Unlock.
  bool holds = true;
  std::string key = "OldFashion";
  void Update() override {
    // Nothing here remembers an earlier call. Repeats are stopped inside Unlock, which returns as
    // soon as the stored key reads 1.
    if (holds) trophies::Unlock(key);
  }
};
ZK_REGISTER_SCRIPT(StickyCondition)

TEST(Trophies, AConditionHeldForManyFramesSendsOneRequestAndWritesTheKeyOnce) {
  test::Fixture fx;
  fx.Add<StickyCondition>(fx.Object("Watcher"));
  fx.Step(1);
  // UnlockWithoutCheck stores 1 right after sending the request, whatever the answer turns out to
  // be. Without that, the next frame's Unlock would send a second request.
  EXPECT_EQ(SettingsStore::GetInt("OldFashion"), 1) << "stored in the same step, before any answer";
  ASSERT_EQ(fx.Service().Count("trophy"), 1);
  EXPECT_EQ(fx.Service().requests[0].id, 111198);
  // Taken after the first unlock, so that any further save during the next 120 steps shows up as a
  // difference.
  const int savesAfterFirst = fx.StoreFile().saves;
  fx.Step(120);
  EXPECT_EQ(fx.Service().Count("trophy"), 1);
  EXPECT_EQ(fx.StoreFile().saves, savesAfterFirst) << "the key is not written again";
  // The sum accepts either answer, because this test only requires that the callback ran once.
  EXPECT_EQ(fx.LogCount(trophies::kLogFailure) + fx.LogCount(trophies::kLogSuccess), 1);
}

TEST(Trophies, TheAnswerGivesItsLogLineAndNotice) {
  const struct {
    bool succeed;
    const char* log;
    const char* notice;
    const char* otherLog;
    const char* otherNotice;
  } cases[] = {
      {true, "Success!", "Your achievement has been uploaded successfully!", "Something went wrong",
       "You have unlocked a trophy! It's saved until you sync..."},
      {false, "Something went wrong", "You have unlocked a trophy! It's saved until you sync...", "Success!",
       "Your achievement has been uploaded successfully!"},
  };
  for (const auto& c : cases) {
    test::Fixture fx;
    fx.Service().succeed = c.succeed;
    auto* s = fx.Add<StickyCondition>(fx.Object("Watcher"));
    // The key has to be replaced before the first Step, or Update would unlock the default
    // "OldFashion" (111198) instead of 109958.
    s->key = "RobotKiller";
    fx.Step(5);
    EXPECT_EQ(fx.Service().Count("trophy"), 1);
    EXPECT_EQ(fx.Service().requests[0].id, 109958);
    EXPECT_EQ(fx.LogCount(c.log), 1) << c.succeed;
    EXPECT_EQ(fx.NoticeCount(c.notice), 1) << c.succeed;
    // StandardCallback takes one branch per answer, so the texts of the other branch must not
    // appear at all.
    EXPECT_EQ(fx.LogCount(c.otherLog), 0) << c.succeed;
    EXPECT_EQ(fx.NoticeCount(c.otherNotice), 0) << c.succeed;
    // One notice is queued before the request and one by the callback. The assertion also guards
    // the two index reads below.
    ASSERT_EQ(fx.Service().notices.size(), 2u);
    EXPECT_EQ(fx.Service().notices[0].text, "Trophy unlocked: Robot Killer") << "the trophy is named first";
    EXPECT_EQ(fx.Service().notices[1].text, c.notice);
    for (const auto& n : fx.Service().notices) EXPECT_TRUE(n.icon.Empty()) << "the standard notices carry no icon";
  }
}

TEST(Trophies, AnEarnedKeySendsNothingUntilTheStoreIsEmptied) {
  test::Fixture fx;
  // Stands for a trophy earned earlier: Unlock reads 1 and returns before it queues a notice or
  // sends a request.
  SettingsStore::SetInt("BareHands", 1);
  trophies::Unlock("BareHands");
  fx.Step(3);
  EXPECT_EQ(fx.Service().Count("trophy"), 0);
  EXPECT_TRUE(fx.Service().notices.empty());

  // With the key gone it no longer reads 1, so the same call now goes all the way through and
  // stores it again.
  SettingsStore::DeleteAll();
  trophies::Unlock("BareHands");
  fx.Step(3);
  EXPECT_EQ(fx.Service().Count("trophy"), 1);
  EXPECT_EQ(SettingsStore::GetInt("BareHands"), 1);
}

TEST(Trophies, WithoutCheckAsksEvenWhenTheKeyReadsOne) {
  test::Fixture fx;
  SettingsStore::SetInt("LazyDev", 1);
  trophies::UnlockWithoutCheck("LazyDev");
  fx.Step(2);
  ASSERT_EQ(fx.Service().Count("trophy"), 1);
  EXPECT_EQ(fx.Service().requests[0].id, 111195);
}

// A trophy carries one name: the notice that it was earned says what the trophy list shows.
TEST(Trophies, TheNoticeNamesTheTrophyAsTheTrophyListDoes) {
  for (const trophies::Trophy& t : trophies::kTable) {
    test::Fixture fx;
    trophies::Unlock(t.key);
    fx.Step(2);
    ASSERT_FALSE(fx.Service().notices.empty()) << t.key;
    const service::CatalogueEntry* listed = service::FindTrophy(t.serviceId);
    ASSERT_NE(listed, nullptr) << t.key;
    // The notice takes its title from kTable by key, while the expected one is looked up by
    // service id, so a wrong id or a differing title fails here.
    EXPECT_EQ(fx.Service().notices[0].text, std::string(trophies::kNoticeUnlockedPrefix) + listed->title) << t.key;
    EXPECT_STREQ(listed->description, t.description) << t.key;
  }
  // The names that once read one way in the notice and another in the list.
  const struct {
    const char* key;
    const char* title;
  } cases[] = {{"OldFashion", "Old Fashioned"},   {"DontCommandMe", "Don't Command Me"},
               {"YeahNoJump", "Yeah, No Jump"},   {"ADProof", "Ad Proof"},
               {"SCREENBreaker", "Screen Breaker"}, {"WorseThanPotato", "Worse Than A Potato"}};
  for (const auto& c : cases) {
    const trophies::Trophy* t = trophies::Find(c.key);
    ASSERT_NE(t, nullptr) << c.key;
    EXPECT_EQ(trophies::Title(*t), c.title);
  }
}

TEST(Trophies, TableHoldsNineteenDistinctKeysAndTheSyncOrderOfSeven) {
  // Sets drop duplicates: two rows sharing a key would leave 18 entries instead of 19.
  std::set<std::string> keys;
  std::set<int> ids;
  for (const trophies::Trophy& t : trophies::kTable) {
    keys.insert(t.key);
    ids.insert(t.serviceId);
    // Find returns the first match, so comparing addresses also catches a row hidden behind an
    // earlier one with the same key.
    EXPECT_EQ(trophies::Find(t.key), &t);
  }
  EXPECT_EQ(keys.size(), 19u);
  EXPECT_EQ(ids.size(), 19u);
  EXPECT_EQ(trophies::Find("Oldfashion"), nullptr) << "keys are case-sensitive";
  std::vector<std::string> sync;
  for (const trophies::Trophy* t : trophies::SyncList()) sync.push_back(t->key);
  // Rows with syncOrder 0 are left out and the rest sorted by it, not by table position:
  // "BriskoPlayer" is the second such row in the table, but its order 6 puts it sixth.
  EXPECT_EQ(sync, (std::vector<std::string>{"WorseThanPotato", "LazyDev", "ExplodingHeadSyndrome", "OldFashion",
                                            "Stupid", "BriskoPlayer", "Quirbo"}));
}

}  // namespace
}  // namespace zk
