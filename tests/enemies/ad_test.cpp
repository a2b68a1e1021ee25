// The ad enemy: waking, chasing, contact with cool-down, hits, points, death, trophies, variants.
#include "enemies/ad.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "enemies/close_button.h"
#include "tests/enemies/enemy_pen.h"

namespace zk {
namespace {

constexpr int kBareHandsId = 109967;
constexpr int kButtonShotId = 109966;
const Vec3 kTargetPos = test::kPenTarget;

// The pen with the ad's effects, and ads built with every part the ad expects (source, agent,
// picture, clips, effects).
struct Arena : test::EnemyPen {
  // Passing false builds the pen without the controller that collects points. The three names are
  // the effects whose live copies the tests count afterwards.
  explicit Arena(bool withManager = true) : EnemyPen({withManager, 1, {"HitFx", "DieFx", "ButtonDieFx"}}) {}

  // An ad at `pos` (far from the player by default) with HP 100, Score 10, Damage 15.
  AD* MakeAd(const std::function<void(AD&)>& set = nullptr, SceneObject* parent = nullptr,
             Vec3 pos = {0, 1.6f, 40}) {
    AD* ad = AdLike<AD>("Ad", parent, pos);
    ad->HitSound = {{"hit1"}, {"hit2"}, {"hit3"}, {"hit4"}, {"hit5"}};
    ad->ButtonDiePrefab = {"ButtonDieFx"};
    ad->HP = 100;
    ad->Score = 10;
    ad->Damage = 15;
    ad->CoolDownTime = 1;
    ad->Range = 5;
    // Runs after the defaults so that a test can override any of them, and before the caller's
    // first frame step, so the ad starts up with the changed values.
    if (set) set(*ad);
    return ad;
  }

};

// Compares the agent's destination exactly with the pen's fixed target. An ad that is cooling down
// heads for the origin instead, so this also tells a chase from a retreat.
bool Chasing(const AD& ad) { return ad.MyAgent->Destination() == kTargetPos; }

// Waking shows in three ways that have to agree: Far is cleared, the agent heads for the target,
// and one battle cry plays. The range check is strict: with Range 5, an ad at 5 sleeps on and one
// at 4.99 wakes.
TEST(AD, WakesWhenSpawnedOrStrictlyWithinRangeOrOnAPlainHitButNotOnAHit2) {
  struct Case {
    const char* what;
    bool spawned;
    float distance;  // from the player's camera
    const char* message;  // sent before the first frame, or none
    bool awake;
  };
  const Case cases[] = {
      {"spawned, far away", true, 40, nullptr, true},
      {"asleep, far away", false, 40, nullptr, false},
      {"exactly at Range", false, 5, nullptr, false},
      {"just inside Range", false, 4.99f, nullptr, true},
      {"woken by a plain hit", false, 40, "Hit", true},
      {"not woken by a close-button hit", false, 40, "Hit2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Arena a;
    AD* ad = a.MakeAd([&](AD& x) { x.Spawned = c.spawned; }, nullptr, {0, 1.6f, c.distance});
    a.fx.Step(1);
    if (c.message) SendNamedMessage(&ad->Object(), c.message, 1);
    a.fx.Step(30);
    EXPECT_EQ(!ad->Far, c.awake);
    EXPECT_EQ(Chasing(*ad), c.awake);
    // The clips carry numbered names such as "hit1", so a count for the bare stem covers the whole
    // list.
    EXPECT_EQ(a.Plays("cry"), c.awake ? 1 : 0);
  }
}

// Follows one punch through both scripts. The button doubles 10 to 20 and relays it as Hit2, which
// takes HP from 20 to 0 and scores 3 x 7 = 21. The death in the next frame adds 2 x 7 = 14, for 35
// in total.
TEST(AD, CloseButtonPunchArrivesAsHit2WithDoubleDamageTriplePointsThenButtonDeath) {
  Arena a;
  AD* ad = a.MakeAd([](AD& x) { x.HP = 20; x.Score = 7; });
  SceneObject* button = a.fx.Object("Close", &ad->Object());
  auto* cb = a.fx.Add<CloseButton>(button);
  // The button reaches the ad only through this reference; with it empty, the punch would go
  // nowhere.
  cb->ParentCode = Ref<Script>(ad);
  cb->IsCloseButton = true;
  a.fx.Step(1);

  SendNamedMessage(button, "Hit", 10);  // the player's punch
  EXPECT_EQ(ad->HP, 0);
  EXPECT_EQ(a.AddKeySum(), 21);
  EXPECT_TRUE(ad->HitCloseButton);
  EXPECT_TRUE(ad->Far) << "a close-button hit does not wake the ad";
  EXPECT_FALSE(ad->LastDamageHand) << "nor does it count as a plain punch";
  EXPECT_EQ(a.Live("HitFx"), 1);
  EXPECT_EQ(a.Live("Ad"), 1) << "death waits for the frame step";

  a.fx.Step(1);
  EXPECT_EQ(a.AddKeySum(), 21 + 14);
  EXPECT_EQ(a.Live("ButtonDieFx"), 1);
  EXPECT_EQ(a.Live("DieFx"), 0);
  EXPECT_EQ(a.Live("Ad"), 0);
  // The hit clip belongs to the death, not to the blow: ads that start at zero HP and are never
  // struck play it as well.
  EXPECT_EQ(a.Plays("hit"), 1);
  EXPECT_EQ(a.TrophyRequests(kBareHandsId), 0);
}

// A recorder stands in for the ad, so the relay is checked without any of the ad's own reactions.
// Only the close button renames and doubles; other parts pass the message through as it came.
TEST(CloseButton, RelaysDoubledAsHit2OrUnchangedAsHit) {
  struct Case {
    bool isCloseButton;
    int damage;
    const char* expectName;
    double expectValue;
  };
  const Case cases[] = {{true, 10, "Hit2", 20}, {true, 50, "Hit2", 100}, {false, 10, "Hit", 10}, {false, 25, "Hit", 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expectName) + " " + std::to_string(c.damage));
    test::Fixture fx;
    SceneObject* parent = fx.Object("AdBody");
    auto* rec = fx.Add<test::MessageRecorder>(parent);
    SceneObject* part = fx.Object("Part", parent);
    auto* cb = fx.Add<CloseButton>(part);
    cb->ParentCode = Ref<Script>(rec);
    cb->IsCloseButton = c.isCloseButton;
    SendNamedMessage(part, "Hit", c.damage);
    // Stops here on a wrong count, because the checks below index the first entry.
    ASSERT_EQ(rec->received.size(), 1u);
    EXPECT_EQ(rec->received[0].name, c.expectName);
    EXPECT_DOUBLE_EQ(rec->received[0].value, c.expectValue);
  }
  test::Fixture fx;
  auto* lone = fx.Add<CloseButton>(fx.Object("Loose"));
  lone->IsCloseButton = true;
  SendNamedMessage(&lone->Object(), "Hit", 10);
  EXPECT_FALSE(fx.Logged("Error")) << "an empty ParentCode sends nothing";
}

// A plain hit of 10 counts as a punch, while 25 and 50 do not. Each plain hit overwrites the
// memory of the one before, and Hit2 leaves it alone, so a punch followed by a fatal close-button
// hit still earns the trophy.
TEST(AD, BareHandsOnlyWhenTheLastPlainHitBeforeDeathWasAPunch) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> hits;
    bool storedAlready;
    int requests;
  };
  const Case cases[] = {
      {"one punch", {{"Hit", 10}}, false, 1},
      {"punch then shot", {{"Hit", 10}, {"Hit", 50}}, false, 0},
      {"shot then punch", {{"Hit", 50}, {"Hit", 10}}, false, 1},
      {"power punch", {{"Hit", 25}}, false, 0},
      {"punch, then a close-button hit finishes", {{"Hit", 10}, {"Hit2", 200}}, false, 1},
      {"punch, trophy already earned", {{"Hit", 10}}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Arena a;
    if (c.storedAlready) SettingsStore::SetInt("BareHands", 1);
    AD* ad = a.MakeAd([](AD& x) { x.HP = 10; });
    a.fx.Step(1);
    // All hits land between two frames. The first already brings HP to 0, yet the later ones still
    // change which hit counts as the last, because death is handled only in the next step.
    for (const auto& [msg, n] : c.hits) SendNamedMessage(&ad->Object(), msg, n);
    a.fx.Step(1);
    EXPECT_EQ(a.Live("Ad"), 0);
    EXPECT_EQ(a.TrophyRequests(kBareHandsId), c.requests);
    // A granted trophy is written to the store, and a stored 1 is what holds back a repeat
    // request.
    EXPECT_EQ(SettingsStore::GetInt("BareHands"), (c.requests > 0 || c.storedAlready) ? 1 : 0);
  }
}

// The trophy hangs on the running total being exactly five, not at least five. Starting from 4,
// three hits make 5, 6 and 7 and give one request; starting from 5, the next hit makes 6 and gives
// none.
TEST(AD, ButtonShotOnTheFifthCloseButtonHitOfTheDeviceHistoryAndNeverTheSixth) {
  struct Case {
    const char* name;
    int storedBefore;  // hits of earlier runs, kept in the store
    int hits;
    int requests;
  };
  const Case cases[] = {
      {"four hits on a fresh device", 0, 4, 0},
      {"the fifth hit on a fresh device", 0, 5, 1},
      {"the fifth reached over two runs", 3, 2, 1},
      {"the fifth passed in this run", 4, 3, 1},
      {"the sixth hit ever", 5, 1, 0},
      {"long past the fifth", 7, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arena a;
    SettingsStore::SetInt("ButtonShots", c.storedBefore);
    // Spread the hits over two ads, one invulnerable: the counter is not the ad's own.
    SceneObject* god = a.fx.Object("GOD");
    AD* first = a.MakeAd(nullptr, god);
    AD* second = a.MakeAd();
    a.fx.Step(1);
    // Even turns go to the invulnerable ad and odd turns to the other, so five hits split three
    // and two. At 2 damage against 100 HP neither ad dies and disturbs the count.
    for (int i = 0; i < c.hits; ++i) SendNamedMessage(&(i % 2 ? second : first)->Object(), "Hit2", 2);
    a.fx.Step(1);
    EXPECT_EQ(a.TrophyRequests(kButtonShotId), c.requests);
    EXPECT_EQ(SettingsStore::GetInt("ButtonShots"), c.storedBefore + c.hits);
    // Looks at the saved document itself, since reading the value back through the store would not
    // show that it was written out.
    ASSERT_TRUE(a.fx.StoreFile().document.has_value());
    EXPECT_NE(a.fx.StoreFile().document->find("ButtonShots"), std::string::npos) << "the counter is stored";
  }
}

// Contact starts a cool-down of one second, during which Waiting is set, further touches do
// nothing and the agent heads for the origin. The second touch comes at 0.5 s and is ignored; the
// third comes at about 1.1 s and hurts again.
TEST(AD, TwoTouchesWithinTheCoolDownHurtOnceAndOnlyThePlayersBodyCounts) {
  Arena a;
  AD* ad = a.MakeAd([](AD& x) { x.Spawned = true; x.CoolDownTime = 1; });
  SceneObject* crate = a.fx.Object("Crate");
  a.fx.Step(1);
  ASSERT_TRUE(Chasing(*ad));

  a.Touch(*ad, crate);
  // A contact without any object must be tolerated just like one with the wrong object.
  a.Touch(*ad, nullptr);
  EXPECT_EQ(a.player->Count("Hit"), 0) << "only \"FPSController\" counts";
  EXPECT_FALSE(ad->Waiting);

  a.Touch(*ad, a.body);
  EXPECT_EQ(a.player->Count("Hit"), 1);
  EXPECT_DOUBLE_EQ(a.player->Sum("Hit"), 15);
  EXPECT_TRUE(ad->Waiting);
  EXPECT_EQ(ad->MyAgent->Destination(), Vec3(0)) << "walks off toward the origin";
  a.fx.StepSeconds(0.5);
  a.Touch(*ad, a.body);
  EXPECT_EQ(a.player->Count("Hit"), 1) << "a second touch within the cool-down";
  EXPECT_EQ(ad->MyAgent->Destination(), Vec3(0)) << "no chase while cooling down";

  a.fx.StepSeconds(0.6);
  EXPECT_FALSE(ad->Waiting);
  EXPECT_TRUE(Chasing(*ad));
  a.Touch(*ad, a.body);
  EXPECT_EQ(a.player->Count("Hit"), 2);
}

// The cry marks the start of a chase, and every cool-down that ends starts a new one. Three
// contacts therefore bring an ordinary ad to 1 + 3 = 4 cries, while a download button stays at its
// first.
TEST(AD, BattleCryOncePerChaseAndOnlyOnceAtStartForADownloadButton) {
  for (bool download : {false, true}) {
    SCOPED_TRACE(download ? "download button" : "ordinary ad");
    Arena a;
    AD* ad = a.MakeAd([&](AD& x) { x.Spawned = true; x.DownloadButton = download; x.CoolDownTime = 0.5f; });
    a.fx.Step(1);
    EXPECT_EQ(a.Plays("cry"), 1);
    a.fx.Step(60);
    EXPECT_EQ(a.Plays("cry"), 1) << "one cry per chase, not per frame";
    for (int contact = 1; contact <= 3; ++contact) {
      a.Touch(*ad, a.body);
      // One second outlasts the 0.5 s cool-down, so the ad is chasing again before the next
      // contact.
      a.fx.StepSeconds(1);
      EXPECT_TRUE(Chasing(*ad));
      EXPECT_EQ(a.Plays("cry"), download ? 1 : 1 + contact);
    }
  }
}

TEST(AD, AnAdAtZeroHealthDiesOnItsNextFrameAndHitsBeforeThenStillScore) {
  {
    // Has its own scope and pen, so these 18 points stay out of the sums below.
    Arena a;
    a.MakeAd([](AD& x) { x.HP = 0; x.Score = 9; });
    a.fx.Step(1);
    EXPECT_EQ(a.Live("Ad"), 0);
    EXPECT_EQ(a.AddKeySum(), 18);
    EXPECT_EQ(a.Live("DieFx"), 1);
  }
  Arena a;
  AD* ad = a.MakeAd([](AD& x) { x.HP = 10; x.Score = 9; });
  a.fx.Step(1);
  SendNamedMessage(&ad->Object(), "Hit", 10);
  SendNamedMessage(&ad->Object(), "Hit", 50);
  SendNamedMessage(&ad->Object(), "Hit2", 20);
  // HP is not clamped at zero: 10 - 10 - 50 - 20 = -70. The points keep coming too: 9 for each
  // plain hit and 27 for the close-button hit make 45, and the death then adds 18 for 63.
  EXPECT_EQ(ad->HP, -70);
  EXPECT_EQ(a.AddKeySum(), 9 + 9 + 27);
  EXPECT_EQ(a.Live("Ad"), 1);
  a.fx.Step(1);
  EXPECT_EQ(a.AddKeySum(), 9 + 9 + 27 + 18);
  EXPECT_EQ(a.Live("Ad"), 0);
  EXPECT_EQ(a.Live("HitFx"), 3);
  a.fx.Step(5);
  EXPECT_EQ(a.AddKeySum(), 63) << "it dies once";
}

// The theft is a Resupply message with a negative amount: two touches at -5 and one ACTION at -40
// make -50.
TEST(AD, FakeAmmoStealsFiveOnContactAndFortyOnActionAndNeverHits) {
  Arena a;
  AD* ad = a.MakeAd([](AD& x) { x.FakeAmmo = true; x.Spawned = true; });
  a.fx.Step(1);
  a.Touch(*ad, a.body);
  // Waits out the one-second cool-down, otherwise the second touch would steal nothing.
  a.fx.StepSeconds(2);
  a.Touch(*ad, a.body);
  SendNamedMessage(&ad->Object(), "Hit", 10);
  ad->ACTION();
  a.fx.Step(1);
  EXPECT_EQ(a.player->Count("Resupply"), 3);
  EXPECT_DOUBLE_EQ(a.player->Sum("Resupply"), -5 - 5 - 40);
  EXPECT_EQ(a.player->Count("Hit"), 0);
  EXPECT_EQ(a.Live("Ad"), 0);
}

// Sets up an ad that is already due to die with the button effect and a bare-hands trophy, then
// calls ACTION before the frame that would carry this out. ACTION has to replace that whole
// outcome: 20 damage to the player, the ordinary effect, and no reward.
TEST(AD, ActionHitsTwentyLeavesTheOrdinaryDeathEffectAndSendsNoPointsNorTrophy) {
  Arena a;
  AD* ad = a.MakeAd([](AD& x) { x.HP = 10; });
  a.fx.Step(1);
  SendNamedMessage(&ad->Object(), "Hit2", 2);   // would choose the button death effect
  SendNamedMessage(&ad->Object(), "Hit", 10);   // a punch that brings it to 0 or below
  // Holds 30 for the close-button hit and 10 for the punch. Any death points would show up as a
  // rise above this sum.
  const int before = a.AddKeySum();
  ad->ACTION();
  ad->ACTION();  // a second call before the object is gone changes nothing
  a.fx.Step(1);
  EXPECT_DOUBLE_EQ(a.player->Sum("Hit"), 20);
  EXPECT_EQ(a.AddKeySum(), before) << "ACTION wins over the death of the same frame: no points";
  EXPECT_EQ(a.Live("DieFx"), 1);
  EXPECT_EQ(a.Live("ButtonDieFx"), 0);
  EXPECT_EQ(a.TrophyRequests(kBareHandsId), 0);
  EXPECT_EQ(a.Live("Ad"), 0);
  EXPECT_EQ(a.Plays("hit"), 1);
}

TEST(AD, AfterThePlayersDeathAdsStopForGoodAndActionDoesNothing) {
  Arena a;
  AD* ad = a.MakeAd([](AD& x) { x.Spawned = true; });
  a.fx.Step(1);
  ASSERT_TRUE(Chasing(*ad));
  a.KillPlayer();
  a.fx.Step(1);
  EXPECT_TRUE(ad->Playerded);
  EXPECT_TRUE(ad->MyAgent->IsStopped());
  // Plants a destination that no rule of the ad would choose. If the ad were still steering, it
  // would overwrite this within the next ten frames.
  ad->MyAgent->SetDestination(Vec3(1, 2, 3));
  a.fx.Step(10);
  EXPECT_EQ(ad->MyAgent->Destination(), Vec3(1, 2, 3)) << "no more chasing";
  ad->ACTION();
  a.fx.Step(1);
  EXPECT_EQ(a.player->Count("Hit"), 0);
  EXPECT_EQ(a.Live("Ad"), 1);
  EXPECT_EQ(a.Live("DieFx"), 0);
  // An ad that starts after the death never chases.
  AD* late = a.MakeAd([](AD& x) { x.Spawned = true; });
  a.fx.Step(2);
  // The late ad gets Spawned set, which would normally wake it at once, so only the player's death
  // can explain why it does not chase.
  EXPECT_TRUE(late->Playerded);
  EXPECT_FALSE(Chasing(*late));
}

// With Score 10, a plain hit pays once, a close-button hit three times and a death twice. A
// download button pays for its close button alone, and without a controller nothing is sent at
// all.
TEST(AD, PointsPerEventWithAndWithoutControllerAndForDownloadButtons) {
  struct Case {
    const char* what;
    bool manager;
    bool download;
    int plain, closeButton, death;  // expected "AddKey" for Score 10
  };
  const Case cases[] = {
      {"ordinary ad", true, false, 10, 30, 20},
      {"download button", true, true, 0, 30, 0},
      {"no controller", false, false, 0, 0, 0},
      {"download button, no controller", false, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Arena a(c.manager);
    // Two hits of 1 leave HP at 1, so the ad survives both and each payment can be read
    // separately.
    AD* ad = a.MakeAd([&](AD& x) { x.DownloadButton = c.download; x.HP = 3; });
    a.fx.Step(1);
    SendNamedMessage(&ad->Object(), "Hit", 1);
    EXPECT_EQ(a.AddKeySum(), c.plain);
    SendNamedMessage(&ad->Object(), "Hit2", 1);
    EXPECT_EQ(a.AddKeySum(), c.plain + c.closeButton);
    // Kills the ad without a further hit, so the last rise in the sum is the death payment alone.
    ad->HP = 0;
    a.fx.Step(1);
    EXPECT_EQ(a.Live("Ad"), 0);
    EXPECT_EQ(a.AddKeySum(), c.plain + c.closeButton + c.death);
    EXPECT_FALSE(a.fx.Logged("Error")) << "nothing is sent to a missing controller";
  }
}

// The parent's name is searched for the words with case respected, so "xGODx" matches and "god"
// does not. One name can set both flags, and an ad without a parent gets neither.
TEST(AD, InvulnerableAndStationaryFlagsComeFromTheParentsNameOnStart) {
  struct Case {
    const char* parent;  // none: the ad sits at the root
    bool god, dontMove;
  };
  const Case cases[] = {{"GOD DontMove", true, true}, {"GOD", true, false}, {"DontMove", false, true},
                        {"ADS", false, false},        {"god", false, false}, {nullptr, false, false},
                        {"xGODx", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent ? c.parent : "(no parent)");
    Arena a;
    SceneObject* parent = c.parent ? a.fx.Object(c.parent) : nullptr;
    AD* ad = a.MakeAd([](AD& x) { x.Spawned = true; x.HP = 20; }, parent);
    a.fx.Step(1);
    EXPECT_EQ(ad->GOD, c.god);
    EXPECT_EQ(ad->DontMove, c.dontMove);
    SendNamedMessage(&ad->Object(), "Hit", 10);
    EXPECT_EQ(ad->HP, c.god ? 20 : 10);
    EXPECT_EQ(a.AddKeySum(), 10) << "an invulnerable ad still scores";
    EXPECT_EQ(Chasing(*ad), !c.dontMove);
    // Removes the words after start-up; the flags must keep the values read then.
    if (parent) parent->SetName("ADS");
    a.fx.Step(1);
    EXPECT_EQ(ad->GOD, c.god) << "renaming the parent later changes nothing";
    if (c.dontMove) {
      a.Touch(*ad, a.body);
      EXPECT_EQ(a.player->Count("Hit"), 1) << "a stationary ad still hurts";
      EXPECT_EQ(ad->MyAgent->Destination(), Vec3(0));
    }
  }
}

TEST(AD, PicturesAlternateAboutEverySecondStartingWithTheFirstAndFaceThePlayer) {
  Arena a;
  AD* ad = a.MakeAd(nullptr, nullptr, {10, 1.6f, 0});
  auto* renderer = ad->UI->GetComponent<MeshRenderer>();
  a.fx.Step(1);
  EXPECT_EQ(renderer->GetMaterial(0).mainTexture, ad->UI1);
  a.fx.StepSeconds(0.9);
  EXPECT_EQ(renderer->GetMaterial(0).mainTexture, ad->UI1);
  a.fx.StepSeconds(0.2);
  EXPECT_EQ(renderer->GetMaterial(0).mainTexture, ad->UI2);
  a.fx.StepSeconds(1.0);
  EXPECT_EQ(renderer->GetMaterial(0).mainTexture, ad->UI1);
  const Vec3 toPlayer = glm::normalize(a.cam->Position() - ad->UI->Position());
  // A dot product above 0.999 allows the picture to be off by less than three degrees.
  EXPECT_GT(glm::dot(ad->UI->Forward(), toPlayer), 0.999f);
}

// A copy starts facing the player, asleep or awake, so that its close button is in front of its
// body; a turned parent or template does not leave it with its back to the player.
TEST(AD, ACopyStartsFacingThePlayer) {
  const struct {
    Vec3 position;
    Vec3 euler;  // the rotation it was placed with, degrees
    bool spawned;
  } cases[] = {
      {{0, 0, 40}, {0, 0, 0}, false},   // placed facing away (+z), the player behind it
      {{0, 0, 40}, {0, 0, 0}, true},
      {{-12, 0, 0}, {0, 270, 0}, false},  // facing away along -x, the player to its east
      {{6, 0, -6}, {0, 90, 0}, true},
  };
  for (const auto& c : cases) {
    Arena a;
    AD* ad = a.MakeAd([&](AD& d) { d.Spawned = c.spawned; }, nullptr, c.position);
    // The turn is applied after the ad is built but before its first frame, so it is the ad's own
    // start that has to undo it.
    ad->Object().SetRotation(EulerDegrees(c.euler));
    a.fx.Step(1);
    Vec3 toPlayer = a.cam->Position() - ad->Object().Position();
    // The camera may be higher than the ad. Dropping the height compares the headings only, and
    // the check on forward.y makes sure that the body did not tilt.
    toPlayer.y = 0;
    const Vec3 forward = ad->Object().Forward();
    EXPECT_GT(glm::dot(glm::normalize(toPlayer), forward), 0.99f)
        << "placed at " << c.position.x << "," << c.position.z << " turned " << c.euler.y;
    EXPECT_NEAR(forward.y, 0, 1e-4) << "upright";
  }
}

TEST(AD, ShortOrEmptySoundListsPlayWhatTheyHave) {
  Arena a;
  // Zero HP makes the ad wake, cry and die in a single frame, so both lists are used: one with a
  // single clip and one with none. An empty list must not hold up the death.
  a.MakeAd([](AD& x) { x.Spawned = true; x.BattleCry = {{"cry-only"}}; x.HitSound = {}; x.HP = 0; });
  a.fx.Step(1);
  EXPECT_EQ(a.Plays("cry-only"), 1);
  EXPECT_EQ(a.Plays("hit"), 0);
  EXPECT_EQ(a.Live("Ad"), 0);
}

TEST(AD, SoundVarietyDrawsAmongTheFirstFourClipsOnly) {
  Arena a;
  std::vector<AD*> ads;
  // Each ad gives exactly one cry and one hit sound, so 200 ads mean 200 draws from each list.
  for (int i = 0; i < 200; ++i) ads.push_back(a.MakeAd([](AD& x) { x.Spawned = true; x.HP = 0; }));
  a.fx.Step(1);
  EXPECT_EQ(a.Plays("cry"), 200);
  EXPECT_EQ(a.Plays("hit"), 200);
  EXPECT_EQ(a.Plays("cry5") + a.Plays("hit5"), 0);
  // An even draw among four clips gives about 50 plays each. The bound of 20 leaves wide room for
  // chance, yet would catch a clip that is hardly ever drawn.
  for (const char* clip : {"cry1", "cry2", "cry3", "cry4", "hit1", "hit4"}) EXPECT_GT(a.Plays(clip), 20) << clip;
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// With the physics world: the ad walks into the player's body, hurts it once per cool-down,
// walks off toward the world origin meanwhile, and comes back.
TEST(AD, ChasesIntoThePlayersBodyAndHurtsItOncePerCoolDownThroughRealContacts) {
  Arena a;
  // The box is 1 high and centred at -0.5, so its top surface lies at height 0, where the ad
  // starts.
  a.fx.Build(nlohmann::json::parse(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]}]})"));
  // The player stands away from the origin on x, so that the retreat toward the origin shows as a
  // falling x.
  a.body->SetPosition({10, 1, 0});
  a.fx.Add<CapsuleCollider>(a.body);
  a.fx.Add<FirstPersonController>(a.body);  // a walker, not a wall the agents path around
  a.cam->SetPosition({10, 1.6f, 0});
  a.target->SetParent(a.body, false);  // the chase target goes where the body is pushed
  // The body is at height 1, so an offset of -1 puts the chase target on the floor.
  a.target->SetLocalPosition({0, -1, 0});
  AD* ad = a.MakeAd([](AD& x) { x.Spawned = true; x.CoolDownTime = 1; }, nullptr, {10, 0, -8});
  a.fx.Add<BoxCollider>(&ad->Object())->SetSize({1.6f, 2, 1.2f});  // reaches past the agent's radius
  ad->MyAgent->SetSpeed(4);

  std::vector<long long> hitFrames;
  bool walkedOff = false;
  // Twelve seconds at 60 frames each. The first approach covers 8 units at speed 4, about two
  // seconds, which leaves time for a retreat and a second contact.
  for (int frame = 0; frame < 60 * 12; ++frame) {
    const int before = a.player->Count("Hit");
    a.fx.Step(1);
    // Notes the frame in which the hit count rose. Two hits within one frame would leave a single
    // entry here, but the damage sum at the end would then be too high.
    if (a.player->Count("Hit") > before) hitFrames.push_back(frame);
    // The ad starts at x = 10, the same as the player, so going below 9 while Waiting is set takes
    // a real move toward the origin.
    if (ad->Waiting && ad->Object().Position().x < 9) walkedOff = true;
  }
  ASSERT_GE(hitFrames.size(), 2u) << "it comes back after the cool-down";
  // The cool-down of one second is 60 frames, so neighbouring entries have to lie at least that
  // far apart.
  for (std::size_t i = 1; i < hitFrames.size(); ++i)
    EXPECT_GE(hitFrames[i] - hitFrames[i - 1], 60) << "never twice within the cool-down";
  EXPECT_TRUE(walkedOff) << "walks off toward the origin while cooling down";
  EXPECT_DOUBLE_EQ(a.player->Sum("Hit"), 15.0 * hitFrames.size());
}

}  // namespace
}  // namespace zk
