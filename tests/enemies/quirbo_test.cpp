// The Quirbo creature: its colour cycle, hits and points, death and the shooter's trophy,
// contact while good or bad, the rusher's burst, volleys, the player's death; and its bullet.
#include "enemies/quirbo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "enemies/bullets.h"
#include "tests/enemies/enemy_pen.h"

namespace zk {
namespace {

// Runs the creature and its bullet through frames and reads what they send, play, spawn and
// remove. Pen builds creatures, and the number of barrels decides the kind: none gives a rusher,
// one or more a shooter. Points arrive at the manager's recorder and contact damage at the
// player's. Several checks rest on StepUntilFlip, which hands control back in the frame where the
// colour has just changed. Range is a separate, smaller scene for the bullet, built from the same
// template and effects.
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
const Vec3 kTargetPos = test::kPenTarget;

// The pen with the creature's effects and bullet, and creatures with every part the creature
// expects.
struct Pen : test::EnemyPen {
  // Static, so Range can ask for the same effects and Shot template without building a Pen. The
  // template refers to Puff by name, and Puff is among the effects listed beside it.
  static test::PenOptions Parts(bool withManager = true, unsigned long long seed = 1) {
    return {withManager, seed, {"HitFx", "DieFx", "Puff"},
            {{"Shot", R"({"name": "Shot", "components": [{"type": "Bullets", "puff": "Puff"}]})"}}};
  }
  explicit Pen(bool withManager = true, unsigned long long seed = 1) : EnemyPen(Parts(withManager, seed)) {}

  // A creature 40 units from the player: HP 30, Score 100, Damage 15, Good 50; `barrels` muzzles.
  Quirbo* Make(int barrels = 0, const std::function<void(Quirbo&)>& set = nullptr, Vec3 pos = {0, 1, 40}) {
    SceneObject* o = fx.Object("Creature", nullptr, pos);
    auto* src = fx.Add<AudioSource>(o);
    auto* agent = fx.Add<NavAgent>(o);
    Quirbo* q = fx.Add<Quirbo>(o);
    SceneObject* face = fx.Object("Face", o);
    SceneObject* skin = fx.Object("Skin", o);
    q->myRenderer = fx.Add<MeshRenderer>(skin);
    q->Face = face;
    q->MyAudioSource = src;
    q->MyAgent = agent;
    q->BattleCry = {{"cry1"}, {"cry2"}};
    q->HitSound = {{"hit1"}, {"hit2"}, {"hit3"}};
    q->HitPrefab = {"HitFx"};
    q->DiePrefab = {"DieFx"};
    q->bullet = {"Shot"};
    for (int i = 0; i < barrels; ++i) {
      SceneObject* b = fx.Object("Barrel" + std::to_string(i), o, {i * 0.5f, 0.5f, -1});
      q->barrels.push_back(b);
    }
    q->HP = 30;
    q->Score = 100;
    q->Damage = 15;
    q->Good = 50;
    q->CoolDownTime = 1;
    if (set) set(*q);
    return q;
  }

  int Received(const std::string& name) const { return manager ? manager->Count(name) : 0; }
  // Steps until the creature's colour phase flips (at most 8 seconds); false if it never did.
  bool StepUntilFlip(Quirbo& q) {
    const bool was = q.isGood;
    // Phases last 6 seconds at most, so 8 seconds of frames are enough for one change wherever the
    // phase stands. A return of false therefore means the cycle did not run as expected.
    for (int i = 0; i < 8 * 60; ++i) {
      fx.Step();
      if (q.isGood != was) return true;
    }
    return false;
  }
};

Color Skin(const Quirbo& q) { return q.myRenderer->Materials()[1].color; }

TEST(Quirbo, StartsGreenAndTurnsRedAndBackAfterWholeSecondsFromTwoToSix) {
  for (unsigned long long seed : {1ull, 2ull, 3ull, 4ull, 5ull}) {
    SCOPED_TRACE(seed);
    Pen p(true, seed);
    Quirbo* q = p.Make(1);  // a shooter: it never bursts, so the cycle can be watched for long
    p.fx.Step(1);
    EXPECT_TRUE(q->isGood);
    EXPECT_EQ(Skin(*q), kGreen);
    for (int phase = 0; phase < 4; ++phase) {
      const bool good = q->isGood;
      // GoodnessTime is read at the start of a phase and then compared with the time that passes
      // before the flip, so it must already hold the length of the phase under way.
      const float length = q->GoodnessTime;
      EXPECT_GE(length, 2.f);
      EXPECT_LE(length, 6.f);
      EXPECT_EQ(length, std::floor(length)) << "whole seconds";
      const double began = p.fx.World().GameTime();
      ASSERT_TRUE(p.StepUntilFlip(*q));
      EXPECT_NEAR(p.fx.World().GameTime() - began, length, 1.5 / 60);
      EXPECT_EQ(q->isGood, !good);
      EXPECT_EQ(Skin(*q), q->isGood ? kGreen : kRed);
      // What the colour tells, for the colour-blind help's sign.
      EXPECT_EQ(q->myRenderer->Sign(), q->isGood ? "good" : "bad");
    }
  }
}

TEST(Quirbo, HitsCostFourTimesThePointsWhileGoodAndScoreWhileBadHealthGoesEitherWay) {
  Pen p;
  Quirbo* q = p.Make(1);
  p.fx.Step(1);
  ASSERT_TRUE(q->isGood);
  SendNamedMessage(&q->Object(), "Hit", 10);  // a punch on a green creature
  // Four times the Score of 100, taken away. The strength of the punch does not enter: 10 costs
  // 400 here and the later 25 brings 100.
  EXPECT_EQ(p.AddKeys(), (std::vector<double>{-400}));
  EXPECT_EQ(q->HP, 20);
  EXPECT_EQ(p.Plays("hit"), 1);
  EXPECT_EQ(p.Live("HitFx"), 1);
  EXPECT_EQ(q->HitPrefabTemp.Get(), p.fx.World().FindByName("HitFx"));
  ASSERT_TRUE(p.StepUntilFlip(*q));
  SendNamedMessage(&q->Object(), "Hit", 25);  // a power punch on a red one
  EXPECT_EQ(p.AddKeys(), (std::vector<double>{-400, 100}));
  // HP goes from 20 to -5, and no step follows, so a death report cannot mix with the points
  // checked above.
  EXPECT_EQ(q->HP, -5);
}

TEST(Quirbo, DeathReportsTwiceTheScoreWhateverTheColourAndOnlyShootersAskForTheTrophy) {
  struct Case {
    const char* what;
    int barrels;
    int briskoStored;
    bool killWhileRed;
    int achievements;
  };
  const Case cases[] = {
      {"shooter, trophy not yet stored", 2, 0, false, 1},
      {"shooter killed while red", 1, 0, true, 1},
      {"shooter, trophy stored", 1, 1, false, 0},
      {"rusher", 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pen p;
    // Written in each case, zero included, so a value left by an earlier case cannot decide the
    // trophy.
    SettingsStore::SetInt("BriskoPlayer", c.briskoStored);
    Quirbo* q = p.Make(c.barrels);
    p.fx.Step(1);
    if (c.killWhileRed) {
      ASSERT_TRUE(p.StepUntilFlip(*q));
    }
    // Setting HP directly instead of sending Hit keeps hit points out of the list, which leaves
    // exactly the death report of 2 x 100 = 200.
    q->HP = 0;
    p.fx.Step(1);
    EXPECT_TRUE(q->done);
    EXPECT_EQ(p.AddKeys(), (std::vector<double>{200}));
    EXPECT_EQ(p.Received("SetAchievement"), c.achievements);
    if (c.achievements) {
      EXPECT_DOUBLE_EQ(p.manager->Sum("SetAchievement"), 2);
    }
    EXPECT_EQ(p.Live("DieFx"), 1);
    EXPECT_TRUE(q->MyAgent->IsStopped());
    EXPECT_EQ(p.Plays("hit"), 1);
    // Hits before the object is gone still report points, but no second death follows.
    SendNamedMessage(&q->Object(), "Hit", 10);
    p.fx.StepSeconds(0.9);
    EXPECT_EQ(p.AddKeys().size(), 2u);
    EXPECT_EQ(p.Live("Creature"), 1);
    p.fx.StepSeconds(0.2);
    EXPECT_EQ(p.Live("Creature"), 0) << "gone one second after its death";
  }
}

TEST(Quirbo, ContactGivesPointsWhileGoodHurtsWhileBadAndCoolsDown) {
  Pen p;
  Quirbo* q = p.Make(1);
  p.fx.Step(2);
  ASSERT_TRUE(q->isGood);
  p.Touch(*q, p.fx.World().FindByName("Target"));
  EXPECT_TRUE(p.AddKeys().empty()) << "only the player's body counts";
  p.Touch(*q, p.body);
  EXPECT_EQ(p.AddKeys(), (std::vector<double>{50}));
  EXPECT_EQ(p.player->Count("Hit"), 0) << "a good creature does not hurt";
  EXPECT_EQ(q->MyAgent->Destination(), Vec3(0)) << "it walks off toward the origin";
  EXPECT_TRUE(q->Waiting);
  EXPECT_FALSE(q->played);
  p.Touch(*q, p.body);
  EXPECT_EQ(p.AddKeys().size(), 1u) << "cooling down";
  p.fx.Step(1);
  EXPECT_EQ(q->MyAgent->Destination(), Vec3(0)) << "no chase while cooling down";

  ASSERT_TRUE(p.StepUntilFlip(*q));
  // A green phase lasts at least 2 seconds and the cool-down is 1, so the wait that began in the
  // first frames is over by the flip.
  ASSERT_FALSE(q->Waiting);
  EXPECT_EQ(q->MyAgent->Destination(), kTargetPos) << "chasing again after the cool-down";
  p.Touch(*q, p.body);
  EXPECT_EQ(p.player->Count("Hit"), 1);
  EXPECT_DOUBLE_EQ(p.player->Sum("Hit"), 15);
  EXPECT_EQ(p.AddKeys().size(), 1u);
}

TEST(Quirbo, ABattleCryAtTheStartOfEveryChase) {
  Pen p;
  Quirbo* q = p.Make(1);
  p.fx.Step(3);
  EXPECT_EQ(p.Plays("cry"), 1);
  EXPECT_TRUE(q->played);
  // The creature is still green, so this contact does no damage and starts the cool-down, which
  // ends the first chase. After 1.1 seconds the CoolDownTime of 1 is over and the second chase
  // begins with its own cry.
  p.Touch(*q, p.body);
  p.fx.StepSeconds(1.1);
  EXPECT_EQ(p.Plays("cry"), 2);
}

TEST(Quirbo, ARedRusherThatStandsStillBurstsWithoutPointsAGreenOneWaits) {
  Pen p;
  Quirbo* q = p.Make(0);
  p.fx.Step(3);
  EXPECT_TRUE(q->isGood);
  EXPECT_FALSE(q->done) << "standing still while green";
  ASSERT_TRUE(p.StepUntilFlip(*q));
  EXPECT_FALSE(q->done) << "the colour changes after the frame step";
  // The burst is decided in the frame step from the colour found there. The flip comes later in
  // the same frame, so one more step is needed before done is set.
  p.fx.Step(1);
  EXPECT_TRUE(q->done) << "bursts in the next frame step";
  EXPECT_FALSE(q->MyAgent->Enabled());
  EXPECT_EQ(p.Live("HitFx"), 1);
  EXPECT_TRUE(p.AddKeys().empty()) << "a burst reports nothing";
  // The face spins once done.
  const Quat before = q->Face->Rotation();
  p.fx.Step(1);
  EXPECT_NE(q->Face->Rotation(), before);
  // A hit in the remaining seconds still counts; no death follows.
  SendNamedMessage(&q->Object(), "Hit", 50);
  // HP is now -20, yet no death follows because the creature is already done. The 3.5 seconds stop
  // short of the four-second delay, and the 0.6 that follow go past it.
  p.fx.StepSeconds(3.5);
  EXPECT_EQ(p.AddKeys().size(), 1u);
  EXPECT_EQ(p.Live("DieFx"), 0);
  EXPECT_EQ(p.Live("Creature"), 1);
  p.fx.StepSeconds(0.6);
  EXPECT_EQ(p.Live("Creature"), 0) << "gone four seconds after the burst";
}

TEST(Quirbo, ARushersFaceLooksAtThePlayerAShootersIsLeftAlone) {
  Pen p;
  Quirbo* rusher = p.Make(0, nullptr, {5, 1.6f, 0});
  Quirbo* shooter = p.Make(1, nullptr, {-5, 1.6f, 0});
  const Quat shooterFace = shooter->Face->Rotation();
  p.fx.Step(1);
  const Vec3 toPlayer = glm::normalize(p.cam->Position() - rusher->Face->Position());
  EXPECT_NEAR(glm::dot(rusher->Face->Forward(), toPlayer), 1.f, 1e-4f);
  EXPECT_EQ(shooter->Face->Rotation(), shooterFace);
}

TEST(Quirbo, ShootersNeverBurstAndFireFromEveryBarrelAtShortRandomIntervals) {
  Pen p;
  Quirbo* q = p.Make(3);
  p.fx.Step(1);
  std::vector<double> volleys;  // game times of frames in which new bullets appeared
  unsigned long long newest = 0;
  for (int i = 0; i < 20 * 60; ++i) {
    p.fx.Step();
    int fresh = 0;
    // The old limit is kept for the whole frame while newestNow runs ahead. Raising newest inside
    // the loop would hide a bullet of the same volley listed later with a lower serial, and the
    // volley would count short.
    unsigned long long newestNow = newest;
    for (SceneObject* o : p.fx.World().Objects())
      if (o->Name() == "Shot" && o->Serial() > newest) {
        ++fresh;
        newestNow = std::max(newestNow, o->Serial());
        // Each bullet leaves from one of the barrels, turned as it is.
        bool atBarrel = false;
        for (const auto& b : q->barrels) atBarrel |= glm::length(o->Position() - b->Position()) < 1e-4f;
        EXPECT_TRUE(atBarrel);
      }
    newest = newestNow;
    if (fresh) {
      EXPECT_EQ(fresh, 3) << "one bullet per barrel";
      volleys.push_back(p.fx.World().GameTime());
    }
  }
  EXPECT_FALSE(q->done) << "shooters never burst, red or not";
  ASSERT_GE(volleys.size(), 20u);
  for (std::size_t i = 1; i < volleys.size(); ++i) {
    EXPECT_GE(volleys[i] - volleys[i - 1], 0.2 - 1.5 / 60);
    EXPECT_LE(volleys[i] - volleys[i - 1], 1.0 + 1.5 / 60);
  }
  // The last copy is kept, at its barrel's position and rotation.
  ASSERT_TRUE(q->shootedBullet);
  EXPECT_EQ(q->shootedBullet->Name(), "Shot");
}

TEST(Quirbo, AfterThePlayersDeathItStopsShootersFireOnAndRedRushersBurst) {
  Pen p;
  Quirbo* rusher = p.Make(0);
  Quirbo* shooter = p.Make(1, nullptr, {3, 1, 40});
  p.fx.Step(2);
  p.KillPlayer();
  p.fx.Step(1);
  EXPECT_TRUE(rusher->Playerded);
  EXPECT_TRUE(shooter->Playerded);
  EXPECT_TRUE(shooter->MyAgent->IsStopped());
  EXPECT_EQ(p.Plays("cry"), 2) << "no new chase";
  // 7 seconds outlast the longest green phase of 6, so the rusher has turned red by then whatever
  // length was drawn.
  p.fx.StepSeconds(7);
  EXPECT_TRUE(rusher->done);
  int bullets = 0;
  // A bullet vanishes after four seconds at the latest, so one still alive 7 seconds after the
  // player's death was fired after it.
  for (SceneObject* o : p.fx.World().Objects()) bullets += o->Name() == "Shot" && !o->IsDestroyed();
  EXPECT_GT(bullets, 0) << "shooters keep firing";
}

TEST(Quirbo, WithoutALevelControllerNothingIsReportedButTouchesStillHurt) {
  Pen p(false);
  Quirbo* q = p.Make(1);
  p.fx.Step(1);
  ASSERT_TRUE(p.StepUntilFlip(*q));
  SendNamedMessage(&q->Object(), "Hit", 10);
  EXPECT_EQ(q->HP, 20);
  p.Touch(*q, p.body);
  EXPECT_EQ(p.player->Count("Hit"), 1);
  q->HP = 0;
  p.fx.Step(1);
  EXPECT_TRUE(q->done);
  EXPECT_FALSE(p.fx.Logged("Error")) << "nothing is sent to a missing controller";
}

// --- the bullet -------------------------------------------------------------------------------

struct Range {
  // Stands before fx because members are built in this order and the options for fx are made from
  // it.
  test::TempAssets assets;
  test::Fixture fx;
  SceneObject* cam = nullptr;
  test::MessageRecorder* player = nullptr;
  explicit Range() : fx(test::EnemyPen::Options(assets, Pen::Parts())) {
    cam = fx.Object("Camera", nullptr, {0, 1.6f, -30});
    cam->SetTag("MainCamera");
    // The recorder sits on the camera, behind the flight path, while the body struck is a separate
    // block. A recorded Hit therefore shows that the message goes to the player, not to the struck
    // object.
    player = fx.Add<test::MessageRecorder>(cam);
  }
  // A bullet at the origin, flying along +z, that strikes the layers "Default" and "Player".
  Bullets* Fire() {
    SceneObject* o = fx.World().Instantiate(TemplateRef{"Shot"}, nullptr, nullptr, nullptr);
    auto* b = o->GetComponent<Bullets>();
    // Each layer number stands for one bit of the mask, with Default at bit 0. The mask is set
    // before the first step, so the first ray already uses it.
    b->shootables = LayerMask{(1u << 0) | (1u << Physics::LayerFromName("Player"))};
    return b;
  }
  SceneObject* Block(const std::string& name, Vec3 at, const char* layer = "Default") {
    SceneObject* o = fx.Object(name, nullptr, at);
    o->SetLayer(Physics::LayerFromName(layer));
    // The box reaches half a unit to each side of its position, so a block at z 2.9 has its near
    // face at 2.4.
    fx.Add<BoxCollider>(o);
    return o;
  }
  int Live(const std::string& name) const {
    int n = 0;
    for (SceneObject* o : AllObjects()) n += o->Name() == name && !o->IsDestroyed();
    return n;
  }
};

TEST(Bullets, StrikingThePlayersBodySendsFifteenAndPuffs) {
  Range r;
  r.Block("FPSController", {0, 0, 2.2f}, "Player");  // its near face 1.7 units ahead
  r.Fire();
  r.fx.Step(1);
  EXPECT_EQ(r.player->Count("Hit"), 1);
  EXPECT_DOUBLE_EQ(r.player->Sum("Hit"), 15);
  EXPECT_EQ(r.Live("Puff"), 1);
  EXPECT_EQ(r.Live("Shot"), 0);
}

TEST(Bullets, AWallMakesAPuffWithoutAMessageTheRayLooksTwoUnitsAheadBeforeTheStep) {
  Range r;
  r.Block("Wall", {0, 0, 2.9f});  // near face at 2.4: out of reach of the first frame's ray
  r.Fire();
  r.fx.Step(1);
  EXPECT_EQ(r.Live("Puff"), 0);
  ASSERT_NE(r.fx.World().FindByName("Shot"), nullptr);
  EXPECT_NEAR(r.fx.World().FindByName("Shot")->Position().z, 0.5f, 1e-5f) << "moved one step after the test";
  // From z 0.5 the ray now reaches 2.5 and meets the face at 2.4; the first one ended at 2.
  r.fx.Step(1);
  EXPECT_EQ(r.Live("Puff"), 1);
  EXPECT_EQ(r.Live("Shot"), 0);
  EXPECT_EQ(r.player->Count("Hit"), 0);
  // Layers outside `shootables` are flown through.
  Range other;
  // The near face at 1.0 is well inside the first ray's reach, so only the layer lets the bullet
  // pass.
  other.Block("Ghost", {0, 0, 1.5f}, "Enemy");
  other.Fire();
  other.fx.Step(3);
  EXPECT_EQ(other.Live("Puff"), 0);
  EXPECT_EQ(other.Live("Shot"), 1);
}

TEST(Bullets, ABulletThatStrikesNothingFliesHalfAUnitAFrameAndVanishesAfterFourSeconds) {
  Range r;
  r.Fire();
  r.fx.Step(10);
  EXPECT_NEAR(r.fx.World().FindByName("Shot")->Position().z, 5.f, 1e-4f);
  // The step does not scale with frame time: twenty frames of two lengths make 20 x 0.5 = 10
  // units.
  r.fx.Step(10, 1.0 / 30);  // longer frames, the same step
  EXPECT_NEAR(r.fx.World().FindByName("Shot")->Position().z, 10.f, 1e-4f);
  // 10/60 and 10/30 make half a second so far, so 3.6 more end at 4.1, just past the lifetime.
  r.fx.StepSeconds(3.6);
  EXPECT_EQ(r.Live("Shot"), 0);
  EXPECT_EQ(r.Live("Puff"), 0);
}

}  // namespace
}  // namespace zk
