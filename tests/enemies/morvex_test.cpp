// The loot ad: its rewards, the one-reward guard, death by hits, waking, chasing and its looks.
#include "enemies/morvex.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/enemies/enemy_pen.h"

namespace zk {
namespace {

// Drives a loot ad through frame steps and judges it by its messages, its fields and the effects
// it leaves. Room builds the scene, Make places an ad in it, and a test steps the scene before it
// sends ACTION or Hit by name. Recorders on the player and the manager keep what the ad sends
// back. Effects and removals are counted with Live only after a further step, so the order of
// send, step and check matters.
const Vec3 kTargetPos = test::kPenTarget;

// The pen with the loot ad's effects, and loot ads built with every part they expect.
struct Room : test::EnemyPen {
  explicit Room(bool withManager = true) : EnemyPen({withManager, 1, {"HitFx", "DieFx", "GiftFx"}}) {}

  // A loot ad far from the player, HP 30, no kits.
  Morvex* Make(const std::function<void(Morvex&)>& set = nullptr, SceneObject* parent = nullptr,
               Vec3 pos = {0, 1.6f, 40}) {
    // The callback runs last, so a test can override the defaults set here before the first frame
    // step. At z 40 with Range 5 the ad stays asleep unless a test marks it Spawned, hits it or
    // moves it closer.
    Morvex* m = AdLike<Morvex>("Loot", parent, pos);
    m->SuccessPrefab = {"GiftFx"};
    m->HP = 30;
    m->Range = 5;
    if (set) set(*m);
    return m;
  }

  int Cries() { return Plays("cry"); }
  double Sum(test::MessageRecorder* r, const char* name) const { return r ? r->Sum(name) : 0; }
};

TEST(Morvex, ActionHandsOutTheRewardOfItsKitsThenVanishesWithItsSuccessEffect) {
  struct Case {
    const char* name;
    bool hp, ammo;
    double heal, resupply, points;
  };
  const Case cases[] = {
      {"no kit: points for the key", false, false, 0, 0, 7000},
      {"a health kit", true, false, 40, 0, 0},
      {"an ammunition kit", false, true, 0, 20, 0},
      {"both kits", true, true, 40, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Room r;
    Morvex* m = r.Make([&](Morvex& x) { x.HPKit = c.hp; x.AmmoKit = c.ammo; });
    r.fx.Step(1);
    SendNamedMessage(&m->Object(), "ACTION");
    EXPECT_TRUE(m->Keyed);
    EXPECT_EQ(r.Sum(r.player, "Heal"), c.heal);
    EXPECT_EQ(r.Sum(r.player, "Resupply"), c.resupply);
    EXPECT_EQ(r.Sum(r.manager, "AddKey"), c.points);
    // A sum of 0 could also come from an AddKey message carrying zero, so the count proves that an
    // ad with a kit sends none.
    EXPECT_EQ(r.manager->Count("AddKey"), c.points > 0 ? 1 : 0);
    r.fx.Step(1);
    EXPECT_EQ(r.Live("Loot"), 0);
    EXPECT_EQ(r.Live("GiftFx"), 1);
    EXPECT_EQ(r.Live("DieFx"), 0);
  }
}

TEST(Morvex, TwoUsesInOneFrameGiveOneReward) {
  Room r;
  Morvex* m = r.Make([](Morvex& x) { x.HPKit = true; });
  Morvex* key = r.Make();
  r.fx.Step(1);
  // The four messages go out with no step between them, so both ads are still there for their
  // second use. One Heal and one AddKey show that the guard belongs to each ad, not to the frame.
  for (Morvex* x : {m, m, key, key}) SendNamedMessage(&x->Object(), "ACTION");
  EXPECT_EQ(r.player->Count("Heal"), 1);
  EXPECT_EQ(r.manager->Count("AddKey"), 1);
  r.fx.Step(1);
  EXPECT_EQ(r.Live("GiftFx"), 2);
}

TEST(Morvex, AfterThePlayersDeathUseDoesNothingAndTheLootAdStandsStill) {
  Room r;
  Morvex* m = r.Make([](Morvex& x) { x.Spawned = true; x.HPKit = true; });
  r.fx.Step(5);
  EXPECT_EQ(m->MyAgent->Destination(), kTargetPos);
  r.KillPlayer();
  r.fx.Step(1);
  EXPECT_TRUE(m->Playerded);
  EXPECT_TRUE(m->MyAgent->IsStopped());
  SendNamedMessage(&m->Object(), "ACTION");
  r.fx.Step(2);
  EXPECT_FALSE(m->Keyed);
  EXPECT_EQ(r.player->Count("Heal"), 0);
  EXPECT_EQ(r.Live("Loot"), 1);
  EXPECT_EQ(r.Live("GiftFx"), 0);
}

TEST(Morvex, BeatenToDeathItLeavesOnlyItsDeathEffect) {
  Room r;
  Morvex* m = r.Make([](Morvex& x) { x.HPKit = true; x.AmmoKit = true; });
  r.fx.Step(1);
  SendNamedMessage(&m->Object(), "Hit", 25);
  EXPECT_EQ(m->HP, 5);
  EXPECT_FALSE(m->Far) << "a hit wakes it";
  EXPECT_TRUE(m->HitPrefabTemp);
  r.fx.Step(1);
  EXPECT_EQ(r.Live("Loot"), 1);
  // HP falls from 5 to -5 here. This last hit leaves its own HitFx too, which is why two are
  // counted below against a single DieFx.
  SendNamedMessage(&m->Object(), "Hit", 10);
  r.fx.Step(2);
  EXPECT_EQ(r.Live("Loot"), 0);
  EXPECT_EQ(r.Live("DieFx"), 1);
  EXPECT_EQ(r.Live("HitFx"), 2);
  EXPECT_EQ(r.Live("GiftFx"), 0);
  EXPECT_EQ(r.player->received.size(), 0u) << "no heal, no ammunition";
  EXPECT_EQ(r.manager->received.size(), 0u) << "no points for hits or for dying";
}

TEST(Morvex, GodParentKeepsItsHealthAndOtherParentsDoNot) {
  struct Case {
    const char* parent;
    bool god, dontMove;
  };
  // The parent's name is searched for case-sensitive parts: MyGODs and DontMoveHere match, while
  // god does not. The two flags are found independently, so one name can set both.
  const Case cases[] = {{"GOD DontMove", true, true}, {"MyGODs", true, false}, {"DontMoveHere", false, true},
                        {"ADS", false, false}, {"god", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent);
    Room r;
    SceneObject* parent = r.fx.Object(c.parent);
    Morvex* m = r.Make([](Morvex& x) { x.Spawned = true; }, parent);
    r.fx.Step(1);
    EXPECT_EQ(m->GOD, c.god);
    EXPECT_EQ(m->DontMove, c.dontMove);
    SendNamedMessage(&m->Object(), "Hit", 50);
    r.fx.Step(3);
    EXPECT_EQ(r.Live("Loot"), c.god ? 1 : 0);
    // Only a GOD ad outlives a hit of 50 against its HP of 30, so the other cases have no ad left
    // whose destination could be read.
    if (c.god) {
      EXPECT_EQ(m->MyAgent->Destination() == kTargetPos, !c.dontMove);
    }
  }
}

TEST(Morvex, WithoutAControllerAKeylessLootAdStillVanishesWithItsEffect) {
  Room r(false);
  Morvex* m = r.Make();
  r.fx.Step(1);
  EXPECT_FALSE(m->ManagerCode);
  SendNamedMessage(&m->Object(), "ACTION");
  r.fx.Step(1);
  EXPECT_EQ(r.Live("Loot"), 0);
  EXPECT_EQ(r.Live("GiftFx"), 1);
  EXPECT_FALSE(r.fx.Logged("AddKey")) << "nothing was sent, so nothing went unanswered";
}

TEST(Morvex, WakesSpawnedNearOrHitAndCriesOnceOnItsFirstChase) {
  struct Case {
    const char* what;
    bool spawned, downloadButton, hit;
    float distance;
    bool awake;
    int cries;
  };
  // At distance 5 with Range 5 the ad sleeps on and at 4.5 it wakes, so the comparison is strict.
  const Case cases[] = {
      {"asleep far away", false, false, false, 40, false, 0},
      {"spawned", true, false, false, 40, true, 1},
      {"exactly at Range", false, false, false, 5, false, 0},
      {"inside Range", false, false, false, 4.5f, true, 1},
      {"woken by a hit", false, false, true, 40, true, 1},
      {"download button: its cry comes at start, asleep", false, true, false, 40, false, 1},
      {"download button, spawned: still one cry", true, true, false, 40, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Room r;
    Morvex* m = r.Make([&](Morvex& x) { x.Spawned = c.spawned; x.DownloadButton = c.downloadButton; }, nullptr,
                       {0, 1.6f, c.distance});
    r.fx.Step(1);
    if (c.hit) SendNamedMessage(&m->Object(), "Hit", 1);
    r.fx.Step(200);
    EXPECT_EQ(!m->Far, c.awake);
    EXPECT_EQ(m->MyAgent->Destination() == kTargetPos, c.awake);
    EXPECT_EQ(r.Cries(), c.cries);
    // The flag marks the cry of the first chase alone. With a download button the cry has already
    // come at the start, so it stays false even while the ad chases.
    EXPECT_EQ(m->played, c.awake && !c.downloadButton);
  }
}

TEST(Morvex, PicturesAlternateEverySecondAndFaceThePlayer) {
  Room r;
  Morvex* m = r.Make(nullptr, nullptr, {0, 1.6f, 10});
  auto* renderer = m->UI->GetComponent<MeshRenderer>();
  r.fx.Step(1);
  EXPECT_EQ(renderer->GetMaterial().mainTexture.path, "textures/ads/net_1_a.png");
  // 1.1 seconds passes the first change at 1 second, and the further 1.0 passes the second,
  // keeping both checks off the frame of the change. The ad sleeps at this distance, so the
  // pictures do not depend on waking.
  r.fx.StepSeconds(1.1);
  EXPECT_EQ(renderer->GetMaterial().mainTexture.path, "textures/ads/net_1_b.png");
  r.fx.StepSeconds(1.0);
  EXPECT_EQ(renderer->GetMaterial().mainTexture.path, "textures/ads/net_1_a.png");
  const Vec3 toPlayer = glm::normalize(r.cam->Position() - m->UI->Position());
  EXPECT_GT(glm::dot(m->UI->Forward(), toPlayer), 0.99f);
}

TEST(Morvex, TouchingThePlayerHurtsNothing) {
  Room r;
  Morvex* m = r.Make([](Morvex& x) { x.Spawned = true; }, nullptr, {0, 1, 0.5f});
  r.fx.Step(1);
  // The contact is handed over directly with the player's body, and the 30 frames after it leave
  // time for a delayed effect.
  m->OnCollisionEnter(Collision{nullptr, r.body});
  r.fx.Step(30);
  EXPECT_EQ(r.player->Count("Hit"), 0);
  EXPECT_EQ(r.player->Count("Resupply"), 0);
}

}  // namespace
}  // namespace zk
