// The score arena as the game ships it: the scene, its templates and animators loaded from the
// real asset folder, and rounds played headless by scripted input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "enemies/ad.h"
#include "enemies/close_button.h"
#include "levels/score_mode.h"
#include "player/ammo_kit.h"
#include "player/camera_attack.h"
#include "player/health_kit.h"
#include "player/pause_menu.h"
#include "tests/support/asset_refs.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
const fs::path kAssets = ZARNIK_ASSETS_DIR;

// A float field of a component read by its file name (engine components keep some private).
float FloatField(Component& c, const char* name) {
  struct Reader : Describer {
    std::string want;
    float value = std::nanf("");
    void Field(const char* n, FieldSlot slot, FieldKind) override {
      if (want == n)
        if (float** p = std::get_if<float*>(&slot)) {
          value = **p;
        }
    }
    void Operation(const char*, OpInvoker) override {}
  } reader;
  reader.want = name;
  c.Describe(reader);
  return reader.value;
}

// The loaded arena. Objects are looked up on every call, because a restart replaces them all.
class Arena {
 public:
  explicit Arena(unsigned long long seed = 1) : fx_(Options(seed)) {
    loaded_ = fx_.World().LoadScene("ScoreMode", &error_);
  }

  test::Fixture& Fx() { return fx_; }
  engine::World& World() { return fx_.World(); }
  bool Loaded() const { return loaded_; }
  const std::string& Error() const { return error_; }

  SceneObject* Find(const std::string& name) { return World().FindByName(name); }
  SceneObject* Camera() { return World().FindWithTag("MainCamera"); }
  SceneObject* Body() { return World().FindWithTag("Player"); }
  CameraAttack& Player() { return *Camera()->GetComponent<CameraAttack>(); }
  ScoreMode& Manager() { return *World().FindWithTag("MANAGER")->GetComponent<ScoreMode>(); }
  std::string TextOf(const std::string& name) {
    SceneObject* o = Find(name);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<no text on " + name + ">";
  }
  Animator& AnimatorOf(const std::string& name) { return *Find(name)->GetComponent<Animator>(); }

  // A quiet arena: no more spawns, and the opening's ads and kits gone.
  void Quiet() {
    Manager().spawner.MaxNumber = 0;
    World().DestroyImmediate(Find("Opening"));
  }
  SceneObject* Place(const std::string& templ, Vec3 position) {
    return World().Instantiate(TemplateRef{templ}, nullptr, &position, nullptr);
  }
  // A point on the floor `distance` ahead of the player (the player looks along +z at start).
  Vec3 Ahead(float distance) {
    const Vec3 p = Body()->Position();
    return {p.x, 0, p.z + distance};
  }
  // Steps frames until `done` holds or `seconds` have passed; whether it held.
  bool StepUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      fx_.Step();
      if (done()) return true;
    }
    return false;
  }
  void Tap(const std::string& button) {
    fx_.Input().Press(button);
    fx_.Step();
    fx_.Input().Release(button);
    fx_.Step();
  }
  // Log lines that report a fault of the data: a bad file, a missing receiver, a bad controller.
  std::vector<std::string> FaultLines() {
    std::vector<std::string> out;
    for (const std::string& l : fx_.World().LogLines())
      for (const char* mark : {"Error", "not loaded", "Animator controller", "no such", "no template", "no object"})
        if (l.find(mark) != std::string::npos) out.push_back(l);
    return out;
  }

 private:
  static test::FixtureOptions Options(unsigned long long seed) {
    test::FixtureOptions o;
    o.seed = seed;
    return o;
  }
  test::Fixture fx_;
  bool loaded_ = false;
  std::string error_;
};

std::vector<std::string> TemplateNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kAssets / "templates"))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// --- the files --------------------------------------------------------------------------------

TEST(ScoreArenaFiles, SceneLoadsAndRunsWithoutAFault) {
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Fx().StepSeconds(5);
  EXPECT_EQ(a.FaultLines(), std::vector<std::string>{});
  EXPECT_EQ(a.World().SceneName(), "ScoreMode");
}

TEST(ScoreArenaFiles, EveryTemplateBuildsOnItsOwn) {
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Quiet();
  const std::vector<std::string> names = TemplateNames();
  ASSERT_GE(names.size(), 30u);
  float x = -15;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    SceneObject* copy = a.Place(name, {x, 1, 18});
    x += 1;
    ASSERT_NE(copy, nullptr) << (a.World().LogLines().empty() ? "" : a.World().LogLines().back());
    // Clear names: the copy is called after its file.
    EXPECT_EQ(copy->Name(), name);
  }
  a.Fx().Step(3);
  EXPECT_EQ(a.FaultLines(), std::vector<std::string>{});
}

// Every picture, sound and animation controller the data names is there.
TEST(ScoreArenaFiles, EveryPictureSoundAndControllerExists) {
  std::vector<fs::path> files{kAssets / "scenes" / "ScoreMode.json"};
  for (const std::string& t : TemplateNames()) files.push_back(kAssets / "templates" / (t + ".json"));
  int checked = 0;
  for (const fs::path& file : files) checked += test::ExpectNamedFilesExist(file);
  EXPECT_GT(checked, 100);
}

TEST(ScoreArenaFiles, SceneRolesAreWhereTheScriptsLookForThem) {
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Fx().Step(30);

  SceneObject* cam = a.Camera();
  SceneObject* body = a.Body();
  ASSERT_NE(cam, nullptr);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->Name(), "FPSController");
  EXPECT_EQ(body->Layer(), Physics::LayerFromName("Player"));
  EXPECT_EQ(cam->Parent(), body);
  EXPECT_NE(dynamic_cast<CameraAttack*>(cam->FirstScript()), nullptr) << "CameraAttack must be the camera's first Script";
  EXPECT_NE(cam->GetComponent<Camera>(), nullptr);
  EXPECT_NE(cam->GetComponent<AudioSource>(), nullptr);
  auto* walker = dynamic_cast<FirstPersonController*>(body->FirstScript());
  ASSERT_NE(walker, nullptr) << "the walker must be the body's first Script";
  EXPECT_EQ(walker->camera.Get(), cam);
  auto* capsule = body->GetComponent<CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_NEAR(capsule->Radius(), 0.4f, 0.05f);
  EXPECT_NEAR(capsule->Height(), 1.8f, 0.1f);
  // Standing on the floor, the eye inside the top of the capsule: the camera's rays look out
  // through the body, and the ray below finds the floor rather than the player.
  EXPECT_NEAR(body->Position().y - capsule->Height() / 2, 0.f, 0.05f);
  EXPECT_LT(cam->Position().y, body->Position().y + capsule->Height() / 2);
  RayHit below;
  ASSERT_TRUE(Physics::Raycast(cam->Position(), cam->Down(), 3, Physics::DefaultRaycastLayers(), below));
  EXPECT_NE(below.object, body);

  SceneObject* target = a.World().FindWithTag("AITarget");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Parent(), body);
  EXPECT_NEAR(target->Position().y, 0.f, 0.05f);

  // The view model under the camera.
  SceneObject* ui = a.Find("PlayerUI");
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->Parent(), cam);
  EXPECT_EQ(a.Player().PlayerUIAnimator.Get(), ui->GetComponent<Animator>());
  for (const char* part : {"Fists", "Gun"}) {
    SceneObject* p = a.Find(part);
    ASSERT_NE(p, nullptr) << part;
    EXPECT_EQ(p->Parent(), ui) << part;
    ASSERT_GT(p->ChildCount(), 0) << part;
    for (SceneObject* piece : p->Children()) {
      auto* r = piece->GetComponent<MeshRenderer>();
      ASSERT_NE(r, nullptr) << piece->Name();
      EXPECT_TRUE(r->ViewModel()) << piece->Name();
    }
  }

  ScoreMode& m = a.Manager();
  ASSERT_TRUE(m.spawner.ADSParent);
  const std::string container = m.spawner.ADSParent->Name();
  EXPECT_EQ(container.find("GOD"), std::string::npos);
  EXPECT_EQ(container.find("DontMove"), std::string::npos);
  EXPECT_GE(m.spawner.SpawnPoints.size(), 8u);
  EXPECT_GT(m.spawner.MaxNumber, 0);
  EXPECT_GT(m.spawner.WaitTime, 0.f);
  EXPECT_EQ(m.Player.Get(), body);
  EXPECT_EQ(&m.PlayerCode->Object(), cam);
  ASSERT_TRUE(m.MusicPlayer);
  EXPECT_TRUE(m.MusicPlayer->Loop());
  EXPECT_EQ(a.Fx().Audio().CountOf("sounds/music_arena.ogg"), 1);

  // Spawn points stand on walkable floor inside the walls, at the kits' floating height.
  for (const auto& p : m.spawner.SpawnPoints) {
    ASSERT_TRUE(p);
    const Vec3 at = p->Position();
    EXPECT_LT(std::fabs(at.x), 19.5f) << p->Name();
    EXPECT_LT(std::fabs(at.z), 19.5f) << p->Name();
    EXPECT_FLOAT_EQ(at.y, 1.f) << p->Name();
    RayHit hit;
    EXPECT_TRUE(Physics::Raycast(at, {0, -1, 0}, 3, LayerMask{1u << Physics::LayerFromName("Floor")}, hit))
        << p->Name() << " is not over the floor";
    EXPECT_FALSE(Physics::Raycast(at, {0, -1, 0}, 3, LayerMask{1u << Physics::LayerFromName("Default")}, hit))
        << p->Name() << " is inside or over " << hit.object->Name();
  }

  EXPECT_NE(a.World().FindWithTag("GameService"), nullptr);
  EXPECT_TRUE(GameService::InterfacePresent());
  auto* pause = FindObjectOfType<PauseMenu>();
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->ThisScene, "ScoreMode");
  EXPECT_EQ(a.Player().ThisScene, "ScoreMode");
  EXPECT_EQ(a.Player().AmmoImages.size(), 10u);
}

// What each spawn list holds, checked on a built copy of every entry.
TEST(ScoreArenaFiles, SpawnListsHoldTheRightKinds) {
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Quiet();
  StandardTable& t = a.Manager().table;

  struct Kind {
    const char* list;
    const std::vector<TemplateRef>* entries;
    std::size_t needed;
    enum { HealthKitKind, AmmoKitKind, Ad } kind;
    bool fakeAmmo, downloadButton, closeButton;
    const char* picture;  // part of every UI1 path
  };
  const Kind kinds[] = {
      {"RealHealthKits", &t.RealHealthKits, 1, Kind::HealthKitKind, false, false, false, "kits/health.png"},
      {"RealAmmoKits", &t.RealAmmoKits, 1, Kind::AmmoKitKind, false, false, false, "kits/ammo.png"},
      {"NetAds", &t.NetAds, 4, Kind::Ad, false, false, true, "ads/net_"},
      {"FakeHealthKits", &t.FakeHealthKits, 2, Kind::Ad, false, false, false, "kits/health"},
      {"FakeAmmoKits", &t.FakeAmmoKits, 2, Kind::Ad, true, false, false, "kits/ammo"},
      {"FakeDownloadButtons", &t.FakeDownloadButtons, 12, Kind::Ad, false, true, true, "ads/download_"},
      {"TVAds", &t.TVAds, 4, Kind::Ad, false, false, true, "ads/tv_"},
  };
  float x = -15;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.list);
    ASSERT_GE(k.entries->size(), k.needed);
    std::set<std::string> pictures;
    for (const TemplateRef& ref : *k.entries) {
      SCOPED_TRACE(ref.name);
      SceneObject* o = a.Place(ref.name, {x, 1, 18});
      x += 1.5f;
      ASSERT_NE(o, nullptr);
      if (k.kind != Kind::Ad) {
        Kit* kit = k.kind == Kind::HealthKitKind ? static_cast<Kit*>(o->GetComponent<HealthKit>())
                                                 : static_cast<Kit*>(o->GetComponent<AmmoKit>());
        ASSERT_NE(kit, nullptr);
        EXPECT_TRUE(kit->isScoreMode);
        EXPECT_EQ(o->Layer(), Physics::LayerFromName("Pickup"));
        auto* box = o->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsTrigger());
        auto* r = o->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Mesh(), MeshKind::Quad);
        EXPECT_NE(r->GetMaterial().mainTexture.path.find(k.picture), std::string::npos);
        continue;
      }
      AD* ad = o->GetComponent<AD>();
      ASSERT_NE(ad, nullptr);
      EXPECT_EQ(ad->FakeAmmo, k.fakeAmmo);
      EXPECT_EQ(ad->DownloadButton, k.downloadButton);
      EXPECT_GT(ad->HP, 0);
      EXPECT_GT(ad->Score, 0);
      EXPECT_GT(ad->CoolDownTime, 0.f);
      EXPECT_GT(ad->Range, 0.f);
      // The thief steals ammunition instead of hurting.
      EXPECT_EQ(ad->Damage > 0, !k.fakeAmmo);
      EXPECT_EQ(o->Layer(), Physics::LayerFromName("Enemy"));
      EXPECT_NE(ad->UI1.path.find(k.picture), std::string::npos) << ad->UI1.path;
      EXPECT_NE(ad->UI1.path, ad->UI2.path);
      pictures.insert(ad->UI1.path);
      ASSERT_TRUE(ad->UI);
      ASSERT_NE(ad->UI->GetComponent<MeshRenderer>(), nullptr);
      EXPECT_GE(ad->BattleCry.size(), 4u);
      EXPECT_GE(ad->HitSound.size(), 4u);
      EXPECT_FALSE(ad->HitPrefab.Empty());
      EXPECT_FALSE(ad->DiePrefab.Empty());
      EXPECT_FALSE(ad->ButtonDiePrefab.Empty());
      EXPECT_EQ(ad->MyAudioSource.Get(), o->GetComponent<AudioSource>());
      ASSERT_TRUE(ad->MyAgent);
      EXPECT_EQ(ad->MyAgent.Get(), o->GetComponent<NavAgent>());
      // The body is round and just inside the agent's radius: the agent stops with it touching
      // the player (within the contact skin, so the contact counts) but never pressing into him,
      // which would shove him about the arena.
      auto* body = o->GetComponent<CapsuleCollider>();
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(o->GetComponent<BoxCollider>(), nullptr);
      EXPECT_FALSE(body->IsTrigger());
      const float radius = FloatField(*ad->MyAgent, "radius");
      EXPECT_LT(body->Radius(), radius);
      EXPECT_GT(body->Radius(), radius - 0.02f);
      // The collider reaches above the player's eye, so that a level punch or shot strikes it.
      EXPECT_GT(body->Center().y + body->Height() / 2, 1.7f);
      // Nothing else of it reaches past the agent's radius toward the player it faces.
      if (k.closeButton) {
        const float front = ad->UI->LocalPosition().z;
        EXPECT_LT(front, radius - 0.02f) << "the picture stands inside the agent's radius";
      }
      // The ads wake as they arrive and come for the player; the fake kits wait to be walked up to.
      EXPECT_EQ(ad->Spawned, k.list != std::string("FakeHealthKits") && k.list != std::string("FakeAmmoKits"));
      // Close buttons pass hits to this ad; exactly one of them is the real one where the ad has it.
      int real = 0;
      std::vector<SceneObject*> stack{o};
      while (!stack.empty()) {
        SceneObject* s = stack.back();
        stack.pop_back();
        for (SceneObject* c : s->Children()) stack.push_back(c);
        if (auto* cb = s->GetComponent<CloseButton>()) {
          ASSERT_TRUE(cb->ParentCode);
          EXPECT_EQ(&cb->ParentCode->Object(), o);
          EXPECT_NE(s->GetComponent<BoxCollider>(), nullptr);
          EXPECT_EQ(s->Layer(), Physics::LayerFromName("Enemy"));
          real += cb->IsCloseButton;
        }
      }
      EXPECT_EQ(real, k.closeButton ? 1 : 0);
    }
    if (k.kind == Kind::Ad) {
      EXPECT_EQ(pictures.size(), k.entries->size()) << "each entry shows its own pictures";
    }
  }

  // Television ads are bigger, tougher and slower than web ads.
  SceneObject* net = a.Place(t.NetAds[0].name, {0, 0, 30});
  SceneObject* tv = a.Place(t.TVAds[0].name, {5, 0, 30});
  EXPECT_GT(tv->GetComponent<AD>()->HP, net->GetComponent<AD>()->HP);
  EXPECT_LT(tv->GetComponent<NavAgent>()->Speed(), net->GetComponent<NavAgent>()->Speed());
  EXPECT_GT(tv->GetComponent<CapsuleCollider>()->Radius(), net->GetComponent<CapsuleCollider>()->Radius());
}

// --- the round --------------------------------------------------------------------------------

TEST(ScoreArenaPlay, DisplayAtTheStart) {
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Fx().Step();
  EXPECT_EQ(a.TextOf("AmmoText"), "Ammunition:10|10");
  EXPECT_EQ(a.TextOf("HPText"), "Health:100%");
  EXPECT_EQ(a.TextOf("ScoreText"), "Score: 0 points");
  EXPECT_FLOAT_EQ(a.Find("HPSlider")->GetComponent<Slider>()->value, 1.f);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(a.Player().AmmoImages[i]->ActiveInHierarchy()) << i;
  for (const char* panel : {"DieUI", "PausePanel", "LoadingPanel", "ScreenShotNotice"})
    EXPECT_FALSE(a.Find(panel)->ActiveSelf()) << panel;
  for (const char* shown : {"Crosshair", "PickText", "NoticeDisplay", "DamageFlash"})
    EXPECT_TRUE(a.Find(shown)->ActiveInHierarchy()) << shown;
  EXPECT_EQ(a.AnimatorOf("PlayerUI").CurrentState(), "GunIdle");
  EXPECT_EQ(a.AnimatorOf("DamageFlash").CurrentState(), "Clear");
  EXPECT_EQ(a.AnimatorOf("PickText").CurrentState(), "Shown");
}

TEST(ScoreArenaPlay, SpawnerFillsTheArenaUpToItsCap) {
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  ScoreMode& m = a.Manager();
  const int cap = m.spawner.MaxNumber;
  SceneObject* container = m.spawner.ADSParent.Get();
  std::set<std::string> known;
  for (const auto* list : {&m.table.RealHealthKits, &m.table.RealAmmoKits, &m.table.NetAds, &m.table.FakeHealthKits,
                           &m.table.FakeAmmoKits, &m.table.FakeDownloadButtons, &m.table.TVAds})
    for (const TemplateRef& t : *list) known.insert(t.name);

  SceneObject* last = nullptr;
  int spawns = 0, most = 0;
  double fullAt = -1;
  const int frames = static_cast<int>((cap + 10) * m.spawner.WaitTime * 60);
  for (int frame = 0; frame < frames; ++frame) {
    a.Fx().Step();
    most = std::max(most, container->ChildCount());
    if (fullAt < 0 && container->ChildCount() == cap) fullAt = a.World().GameTime();
    SceneObject* copy = m.spawner.Spawned.Get();
    if (copy && copy != last) {
      last = copy;
      ++spawns;
      EXPECT_EQ(copy->Parent(), container);
      EXPECT_TRUE(known.count(copy->Name())) << copy->Name();
      // Placed at a spawn point in the frame it was made.
      bool atPoint = false;
      for (const auto& p : m.spawner.SpawnPoints) atPoint |= Distance(p->Position(), copy->Position()) < 1e-4f;
      EXPECT_TRUE(atPoint) << copy->Name() << " spawned away from every spawn point";
    }
  }
  EXPECT_EQ(most, cap);
  EXPECT_GE(spawns, cap);
  // One copy per pause, the first in the first frame.
  ASSERT_GT(fullAt, 0);
  // A pause ends in the first frame after its time is up, so each can run a frame over.
  EXPECT_NEAR(fullAt, (cap - 1) * m.spawner.WaitTime, (cap - 1) / 60.0 + 0.5);
}

// An ad placed in front of the player wakes, walks up to him and hurts him once on contact.
struct ContactCase {
  const char* templ;
  float distance;      // world units ahead of the player
  int healthLost;      // "Hit" with the ad's Damage
  int reserveLost;     // "Resupply" with -5 from the ammunition thief
};
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.templ << " at " << c.distance; }
class ScoreArenaContact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(ScoreArenaContact, AdWakesChasesAndHurtsOnContact) {
  const ContactCase& c = GetParam();
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Quiet();
  a.Fx().Step();
  SceneObject* o = a.Place(c.templ, a.Ahead(c.distance));
  ASSERT_NE(o, nullptr);
  AD* ad = o->GetComponent<AD>();
  ASSERT_EQ(ad->Damage, c.healthLost);
  CameraAttack& p = a.Player();
  const float start = Distance(o->Position(), a.Body()->Position());

  const bool touched = a.StepUntil([&] { return p.HP != 100 || p.AmmoInventory != 10; }, 12);
  ASSERT_TRUE(touched) << c.templ << " never touched the player";
  EXPECT_FALSE(ad->Far);
  EXPECT_TRUE(ad->Waiting) << "the cool-down starts with the contact";
  EXPECT_LT(Distance(o->Position(), a.Body()->Position()), start);
  EXPECT_EQ(p.HP, 100 - c.healthLost);
  EXPECT_EQ(p.AmmoInventory, 10 - c.reserveLost);
  EXPECT_EQ(a.AnimatorOf("DamageFlash").TriggerCount("Oof"), c.healthLost > 0 ? 1 : 0);
  int cries = 0;
  for (const auto& play : a.Fx().Audio().plays) cries += play.clip.path.find("battle_cry") != std::string::npos;
  EXPECT_EQ(cries, 1);
  // The display follows on the next frame.
  a.Fx().Step();
  EXPECT_EQ(a.TextOf("HPText"), "Health:" + std::to_string(100 - c.healthLost) + "%");
}

INSTANTIATE_TEST_SUITE_P(ScoreArena, ScoreArenaContact,
                         ::testing::Values(ContactCase{"Arena_Net_1", 6, 4, 0}, ContactCase{"Arena_TV_2", 8, 8, 0},
                                           ContactCase{"Arena_Download_7", 5, 2, 0},
                                           ContactCase{"Arena_Kit_Health_Fake_1", 2.5f, 15, 0},
                                           ContactCase{"Arena_Kit_Ammo_Fake_2", 2.5f, 0, 5}),
                         [](const auto& info) { return std::string(info.param.templ); });

// The spawner often puts a copy where a sleeping one stands: they step apart and stay there.
TEST(ScoreArenaPlay, AdsSpawnedOnTheSamePointStepApartAndStay) {
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Quiet();
  const Vec3 point = a.Find("Spawn_1")->Position();
  SceneObject* first = a.Place("Arena_Kit_Health_Fake_2", point);
  a.Fx().Step(30);
  SceneObject* second = a.Place("Arena_Kit_Ammo_Fake_1", point);
  a.Fx().StepSeconds(4);
  for (SceneObject* o : {first, second}) {
    EXPECT_TRUE(o->GetComponent<AD>()->Far) << o->Name() << " should still be asleep";
    const Vec3 p = o->Position();
    EXPECT_LT(std::hypot(p.x - point.x, p.z - point.z), 1.5f) << o->Name() << " slid away";
  }
  const Vec3 d = first->Position() - second->Position();
  EXPECT_GT(std::hypot(d.x, d.z), 0.79f) << "they keep apart, by the sum of their radii";
}

TEST(ScoreArenaPlay, PunchAtAnAdInFrontLands) {
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Quiet();
  // Out of bullets: the gun leaves the hands and the fists come up.
  a.Player().ammo = 0;
  a.Player().AmmoInventory = 0;
  a.Fx().Step(2);
  ASSERT_FALSE(a.Player().HasGun);
  a.Fx().Step(2);
  EXPECT_EQ(a.AnimatorOf("PlayerUI").CurrentState(), "HandsIdle");

  SceneObject* o = a.Place("Arena_Net_1", a.Ahead(1.2f));
  AD* ad = o->GetComponent<AD>();
  const int health = ad->HP;
  a.Tap("Shoot");
  EXPECT_EQ(a.AnimatorOf("PlayerUI").TriggerCount("HandPunch"), 1);
  ASSERT_TRUE(a.StepUntil([&] { return ad->HP != health; }, 1.0)) << "the punch never landed";
  EXPECT_EQ(ad->HP, health - 10);
  EXPECT_EQ(a.Manager().Score, ad->Score);
  EXPECT_TRUE(a.Player().HolePrefabTemp) << "a punch leaves a mark";
  EXPECT_TRUE(ad->HitPrefabTemp) << "a hit shows its effect";
  a.Fx().Step();
  EXPECT_EQ(a.TextOf("ScoreText"), "Score: 10 points");
}

TEST(ScoreArenaPlay, ShotKillsAWebAdForHitAndDeathPoints) {
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Quiet();
  a.Fx().Step();
  SceneObject* o = a.Place("Arena_Net_3", a.Ahead(6));
  Ref<SceneObject> ref(o);
  const int score = o->GetComponent<AD>()->Score;
  a.Tap("Shoot");
  a.Fx().Step(2);
  EXPECT_TRUE(ref) << "a web ad takes two shots";
  EXPECT_EQ(o->GetComponent<AD>()->HP, 10);
  a.Fx().StepSeconds(0.5);  // the gun's pause between shots
  a.Tap("Shoot");
  a.Fx().Step(2);
  EXPECT_FALSE(ref) << "two shots (100) are more than a web ad's health";
  EXPECT_EQ(a.Manager().Score, 2 * score + 2 * score);
  EXPECT_EQ(a.Player().ammo, 8);
  EXPECT_FALSE(a.Find("Bullet_8")->ActiveSelf());
  EXPECT_TRUE(a.Find("Bullet_7")->ActiveSelf());
  EXPECT_NE(a.Find("Fx_Die"), nullptr);
  EXPECT_EQ(a.TextOf("AmmoText"), "Ammunition:8|10");
  // The effect goes away by itself.
  a.Fx().StepSeconds(2);
  EXPECT_EQ(a.Find("Fx_Die"), nullptr);
  EXPECT_EQ(a.Find("Fx_Hit"), nullptr);
}

// An ad walking up shows its close button at the picture's top right as the player sees it, and
// a shot there counts triple and ends it with the close-button burst.
TEST(ScoreArenaPlay, ShotAtTheCloseButtonOfAnApproachingAd) {
  for (const char* templ : {"Arena_Net_2", "Arena_Download_4", "Arena_TV_3"}) {
    SCOPED_TRACE(templ);
    Arena a;
    ASSERT_TRUE(a.Loaded()) << a.Error();
    a.Quiet();
    a.Fx().Step();
    SceneObject* o = a.Place(templ, a.Ahead(9));
    Ref<SceneObject> ref(o);
    AD* ad = o->GetComponent<AD>();
    ASSERT_TRUE(a.StepUntil([&] { return Distance(o->Position(), a.Body()->Position()) < 3.5f; }, 8));
    SceneObject* button = nullptr;
    for (SceneObject* c : ad->UI->Children())
      if (c->GetComponent<CloseButton>()) button = c;
    ASSERT_NE(button, nullptr);

    SceneObject* cam = a.Camera();
    const Vec3 fromPicture = button->Position() - ad->UI->Position();
    EXPECT_GT(glm::dot(fromPicture, cam->Rotation() * kRight), 0.f) << "the close button should be on the right";
    EXPECT_GT(fromPicture.y, 0.f) << "the close button should be at the top";

    // Aim: turn the body toward the button, tilt the camera up to it; shoot until the ad is gone
    // (twice 50 a shot: one for a web ad or a download button, two for a television).
    const int score = ad->Score;
    const bool download = ad->DownloadButton;
    const int shotsNeeded = (ad->HP + 99) / 100;
    int shots = 0;
    while (ref && shots < 3) {
      const Vec3 d = button->Position() - cam->Position();
      a.Body()->SetLocalEulerAngles({0, glm::degrees(std::atan2(d.x, d.z)), 0});
      cam->SetLocalEulerAngles({-glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z))), 0, 0});
      a.Tap("Shoot");
      a.Fx().Step();
      ++shots;
      if (ref) a.Fx().StepSeconds(0.5);
    }
    EXPECT_FALSE(ref) << "shots on the close button (twice 50) end the ad";
    EXPECT_EQ(shots, shotsNeeded);
    // Triple points for the close button; a fake download button earns nothing for dying.
    EXPECT_EQ(a.Manager().Score, shots * 3 * score + (download ? 0 : 2 * score));
    EXPECT_EQ(a.World().Store().GetInt("ButtonShots"), shots);
    EXPECT_NE(a.Find("Fx_ButtonDie"), nullptr);
    EXPECT_EQ(a.Find("Fx_Die"), nullptr);
  }
}

TEST(ScoreArenaPlay, DeathShowsThePanelAndReleasingSubmitRestarts) {
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Fx().Step();
  SendNamedMessage(a.World().FindWithTag("MANAGER"), "AddKey", 40);
  SendNamedMessage(a.Camera(), "Hit", 500);
  a.Fx().Step();
  EXPECT_EQ(a.TextOf("HPText"), "Health:-400%");
  a.Fx().Step();
  EXPECT_EQ(a.TextOf("HPText"), "Health:0%");
  EXPECT_TRUE(a.Player().Dead);
  EXPECT_EQ(a.Body()->Name(), "Dead");
  ASSERT_TRUE(a.Find("DieUI")->ActiveInHierarchy());
  const std::string line = a.TextOf("DieText");
  EXPECT_NE(std::find(CameraAttack::kDeathLines.begin(), CameraAttack::kDeathLines.end(), line),
            CameraAttack::kDeathLines.end())
      << line;
  EXPECT_TRUE(a.Find("DieHint")->ActiveInHierarchy());
  EXPECT_EQ(a.TextOf("DieHint"), "Press Enter to try again");
  EXPECT_FALSE(FindObjectOfType<PauseMenu>()->Enabled()) << "no pausing on the death panel";
  EXPECT_EQ(a.AnimatorOf("PlayerUI").CurrentState(), "Holster");
  EXPECT_EQ(a.World().Store().GetInt("HighScore"), 40);

  // Pressing is not enough; the release restarts.
  a.Fx().Input().Press("Submit");
  a.Fx().Step(3);
  EXPECT_TRUE(a.Player().Dead);
  a.Fx().Input().Release("Submit");
  a.Fx().Step();
  a.Fx().Step();
  EXPECT_FALSE(a.Player().Dead);
  EXPECT_EQ(a.Body()->Name(), "FPSController");
  EXPECT_EQ(a.Manager().Score, 0);
  EXPECT_FALSE(a.Manager().done);
  EXPECT_EQ(a.TextOf("ScoreText"), "Score: 0 points");
  EXPECT_EQ(a.TextOf("HPText"), "Health:100%");
  EXPECT_FALSE(a.Find("DieUI")->ActiveSelf());
  EXPECT_EQ(a.World().Store().GetInt("HighScore"), 40);
  EXPECT_EQ(a.FaultLines(), std::vector<std::string>{});
}

TEST(ScoreArenaPlay, CancelPausesTheRoundAndResumeGoesOn) {
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Fx().StepSeconds(1);
  a.Tap("Cancel");
  ASSERT_TRUE(a.Find("PausePanel")->ActiveInHierarchy());
  EXPECT_EQ(a.World().TimeScale(), 0);

  // Time stands still: no spawns, no walking ads, no game time.
  const double time = a.World().GameTime();
  const int live = a.Manager().spawner.ADSParent->ChildCount();
  const Vec3 ad = a.Find("Ad_Welcome")->Position();
  a.Fx().StepSeconds(4);
  EXPECT_EQ(a.World().GameTime(), time);
  EXPECT_EQ(a.Manager().spawner.ADSParent->ChildCount(), live);
  EXPECT_EQ(a.Find("Ad_Welcome")->Position(), ad);
  EXPECT_TRUE(a.World().CursorVisible());
  EXPECT_FALSE(a.World().CursorLocked());

  a.Find("Resume Button")->GetComponent<Button>()->Click();
  EXPECT_FALSE(a.Find("PausePanel")->ActiveSelf());
  EXPECT_EQ(a.World().TimeScale(), 1);
  a.Fx().StepSeconds(1);
  EXPECT_NEAR(a.World().GameTime(), time + 1, 0.02);
  EXPECT_NE(a.Find("Ad_Welcome")->Position(), ad);

  // Cancel again opens it, and a second Cancel (after the one-second lock) closes it.
  a.Tap("Cancel");
  EXPECT_TRUE(a.Find("PausePanel")->ActiveSelf());
  a.Fx().StepSeconds(1.2);
  a.Tap("Cancel");
  EXPECT_FALSE(a.Find("PausePanel")->ActiveSelf());
  EXPECT_EQ(a.World().TimeScale(), 1);
}

TEST(ScoreArenaPlay, RestartButtonStartsTheRoundAgain) {
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Fx().Step();
  SendNamedMessage(a.World().FindWithTag("MANAGER"), "AddKey", 25);
  a.Tap("Cancel");
  a.Find("Restart Button")->GetComponent<Button>()->Click();
  EXPECT_TRUE(a.Find("LoadingPanel")->ActiveSelf());
  a.Fx().Step(2);
  EXPECT_EQ(a.Manager().Score, 0);
  EXPECT_EQ(a.World().TimeScale(), 1);
  EXPECT_FALSE(a.Find("PausePanel")->ActiveSelf());
  EXPECT_FALSE(a.Find("LoadingPanel")->ActiveSelf());
}

// The best score is stored and uploaded once, only when beaten.
struct BestCase {
  int storedBefore;
  int score;
  bool serviceAnswers;
  int storedAfter;
  int uploads;
  const char* notice;  // empty: none
};
void PrintTo(const BestCase& c, std::ostream* os) {
  *os << "best " << c.storedBefore << ", score " << c.score << (c.serviceAnswers ? ", online" : ", offline");
}
class ScoreArenaBest : public ::testing::TestWithParam<BestCase> {};

TEST_P(ScoreArenaBest, NewBestIsStoredOnce) {
  const BestCase& c = GetParam();
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Fx().Service().succeed = c.serviceAnswers;
  a.World().Store().SetInt("HighScore", c.storedBefore);
  a.Fx().Step();
  SendNamedMessage(a.World().FindWithTag("MANAGER"), "AddKey", c.score);
  SendNamedMessage(a.Camera(), "Hit", 500);
  a.Fx().StepSeconds(3);  // dead for many frames
  EXPECT_EQ(a.World().Store().GetInt("HighScore"), c.storedAfter);
  // The death panel shows the run's score under the death line, and the best or that it is new.
  EXPECT_TRUE(a.Find("DieScore")->ActiveInHierarchy());
  EXPECT_EQ(a.TextOf("DieScore"), "Score: " + std::to_string(c.score) + " points");
  EXPECT_EQ(a.TextOf("DieBest"), c.uploads ? std::string("New best!") : "Best: " + std::to_string(c.storedBefore));
  ASSERT_EQ(a.Fx().Service().Count("score"), c.uploads);
  if (c.uploads) {
    const auto& r = a.Fx().Service().requests.back();
    EXPECT_EQ(r.id, c.score);
    EXPECT_EQ(r.text, std::to_string(c.score));
    EXPECT_EQ(r.extra, "Cheating? No.");
    EXPECT_EQ(a.Fx().LogCount(c.serviceAnswers ? "Score Add Successful." : "Score Add Failed."), 1);
  }
  const std::string notice = c.notice;
  if (!notice.empty()) {
    EXPECT_EQ(a.Fx().NoticeCount(notice), 1);
  }
  EXPECT_EQ(a.Fx().NoticeCount("Your Score is uploaded successfully!") +
                a.Fx().NoticeCount("Your Highscore is saved until you sync..."),
            c.uploads);
}

INSTANTIATE_TEST_SUITE_P(
    ScoreArena, ScoreArenaBest,
    ::testing::Values(BestCase{0, 120, false, 120, 1, "Your Highscore is saved until you sync..."},
                      BestCase{0, 120, true, 120, 1, "Your Score is uploaded successfully!"},
                      BestCase{120, 120, true, 120, 0, ""}, BestCase{200, 120, true, 200, 0, ""}),
    [](const auto& info) {
      return "Best" + std::to_string(info.param.storedBefore) + "Score" + std::to_string(info.param.score) +
             (info.param.serviceAnswers ? "Online" : "Offline");
    });

// Walking into the opening's kits.
struct KitCase {
  const char* kit;
  int healthAfter;
  int reserveAfter;
};
void PrintTo(const KitCase& c, std::ostream* os) { *os << c.kit; }
class ScoreArenaKits : public ::testing::TestWithParam<KitCase> {};

TEST_P(ScoreArenaKits, WalkingIntoAKitTakesItAndItHides) {
  const KitCase& c = GetParam();
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Manager().spawner.MaxNumber = 0;
  a.World().DestroyImmediate(a.Find("Ad_Welcome"));
  a.World().DestroyImmediate(a.Find("Trap_Ammo"));
  a.Fx().Step();
  SendNamedMessage(a.Camera(), "Hit", 30);
  SceneObject* kit = a.Find(c.kit);
  const Vec3 k = kit->Position();
  a.Body()->SetPosition({k.x, a.Body()->Position().y, k.z - 1.5f});
  a.Fx().Step();
  a.Fx().Input().SetAxis("Vertical", 1);
  a.Fx().StepSeconds(0.6);
  a.Fx().Input().SetAxis("Vertical", 0);
  a.Fx().Step();
  EXPECT_EQ(a.Player().HP, c.healthAfter);
  EXPECT_EQ(a.Player().AmmoInventory, c.reserveAfter);
  auto* script = dynamic_cast<Kit*>(kit->FirstScript());
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(script->wait);
  EXPECT_FALSE(kit->GetComponent<MeshRenderer>()->Enabled());
  EXPECT_NE(a.Find(c.kit), nullptr) << "score-mode kits hide instead of going away";
}

INSTANTIATE_TEST_SUITE_P(ScoreArena, ScoreArenaKits,
                         ::testing::Values(KitCase{"Starter_Health", 90, 10}, KitCase{"Starter_Ammo", 70, 20}),
                         [](const auto& info) { return std::string(info.param.kit); });

TEST(ScoreArenaPlay, FallingIntoThePitEndsTheRound) {
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Quiet();
  a.Fx().Step();
  a.Body()->SetPosition({14, 0.92f, 14});
  ASSERT_TRUE(a.StepUntil([&] { return a.Player().Dead; }, 4)) << "the player never fell out";
  EXPECT_LT(a.Body()->Position().y, -14.f);
  EXPECT_TRUE(a.Find("DieUI")->ActiveInHierarchy());
}

// "Cancel" released in the frame the sinkhole's damage arrives pauses the game and the player dies
// paused; the next round must not inherit the stopped time.
TEST(ScoreArenaPlay, DyingWhilePausedStillStartsTheNextRoundWithTimeRunning) {
  Arena a;
  ASSERT_TRUE(a.Loaded()) << a.Error();
  a.Quiet();
  a.Fx().StepSeconds(0.5);
  a.Fx().Input().Press("Cancel");
  a.Fx().Step();
  a.Body()->SetPosition({14, -20, 14});
  a.Fx().Input().Release("Cancel");
  a.Fx().Step();
  a.Fx().Step();
  ASSERT_TRUE(a.Player().Dead);
  EXPECT_TRUE(FindObjectOfType<PauseMenu>()->Waiting) << "the pause did open in the frame of the fall";
  EXPECT_FALSE(a.Find("PausePanel")->ActiveSelf()) << "the pause panel does not stand over the death panel";
  EXPECT_TRUE(a.Find("DieUI")->ActiveSelf());
  EXPECT_EQ(a.World().TimeScale(), 1);

  a.Fx().Input().Press("Submit");
  a.Fx().Step();
  a.Fx().Input().Release("Submit");
  a.Fx().Step(2);
  ASSERT_FALSE(a.Player().Dead) << "a new round";
  EXPECT_EQ(a.World().TimeScale(), 1);
  EXPECT_FALSE(FindObjectOfType<PauseMenu>()->paused);
  EXPECT_FALSE(a.Find("PausePanel")->ActiveSelf());
  const double time = a.World().GameTime();
  a.Fx().StepSeconds(1);
  EXPECT_NEAR(a.World().GameTime(), time + 1, 0.02) << "the new round's time runs";

  // Whatever stopped time before (a pause left open), a scene load starts with it running.
  a.Tap("Cancel");
  ASSERT_EQ(a.World().TimeScale(), 0);
  ASSERT_TRUE(a.World().LoadScene("ScoreMode"));
  EXPECT_EQ(a.World().TimeScale(), 1);
  EXPECT_FALSE(FindObjectOfType<PauseMenu>()->paused);
  a.Fx().StepSeconds(0.5);
  EXPECT_GT(a.World().GameTime(), time + 1.4);
}

// --- the headless runner ----------------------------------------------------------------------

struct RunResult {
  int exitCode = -1;
  std::string dump, log;
};

std::string TempDir() {
  char tmpl[] = "/tmp/zarnik-arena-XXXXXX";
  return ::mkdtemp(tmpl);
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the game headless in the arena with a fresh data folder.
RunResult RunArena(const std::string& extra) {
  const fs::path dir = TempDir();
  const std::string cmd = std::string("\"") + ZARNIK_BINARY + "\" --headless --scene ScoreMode --data-dir \"" +
                          (dir / "data").string() + "\" --dump \"" + (dir / "dump.json").string() + "\" --log \"" +
                          (dir / "log.txt").string() + "\" " + extra + " > /dev/null 2>&1";
  fs::create_directories(dir / "data");
  RunResult r;
  const int status = std::system(cmd.c_str());
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.dump = ReadFile(dir / "dump.json");
  r.log = ReadFile(dir / "log.txt");
  fs::remove_all(dir);
  return r;
}

const std::string kDemo = (kAssets / "demo" / "arena.input").string();

TEST(ScoreArenaRunner, SameSeedAndInputGiveTheSameDump) {
  const std::string args = "--input \"" + kDemo + "\" --frames 900 --seed ";
  const RunResult first = RunArena(args + "7");
  const RunResult second = RunArena(args + "7");
  const RunResult other = RunArena(args + "8");
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(second.exitCode, 0);
  ASSERT_EQ(other.exitCode, 0);
  ASSERT_GT(first.dump.size(), 1000u);
  EXPECT_TRUE(first.dump == second.dump) << "two runs with seed 7 differ";
  EXPECT_TRUE(first.dump != other.dump) << "seeds 7 and 8 gave the same round";
}

TEST(ScoreArenaRunner, DemoShowsTheGameHappening) {
  const RunResult r = RunArena("--input \"" + kDemo + "\" --seconds 20");
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.log.find("Input script line"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("Error"), std::string::npos) << r.log;
  // Running the gun dry and the bare-hand kill both unlock trophies (offline: saved until sync),
  // and the round's end offers the best score.
  auto count = [&](const std::string& text) {
    int n = 0;
    for (std::size_t at = r.log.find(text); at != std::string::npos; at = r.log.find(text, at + 1)) ++n;
    return n;
  };
  // Two trophies: the dry gun's and the bare-hand kill's (all three punches must land).
  EXPECT_EQ(count("Notice: You have unlocked a trophy!"), 2) << r.log;
  EXPECT_EQ(count("Notice: Trophy unlocked: Old Fashioned"), 1) << r.log;
  EXPECT_EQ(count("Notice: Trophy unlocked: Bare Hands"), 1) << r.log;
  EXPECT_EQ(count("Score Add Failed."), 1) << r.log;
  EXPECT_EQ(count("Notice: Your Highscore is saved until you sync..."), 1) << r.log;
  const nlohmann::json dump = nlohmann::json::parse(r.dump);
  int score = -1, reserve = -1;
  bool paused = true, healthTaken = false, ammoTaken = false;
  for (const auto& o : dump["objects"])
    for (const auto& s : o.value("scripts", nlohmann::json::array())) {
      const nlohmann::json& f = s["fields"];
      if (s["type"] == "ScoreMode") score = f["Score"].get<int>();
      if (s["type"] == "PauseMenu") paused = f["paused"].get<bool>();
      if (s["type"] == "CameraAttack") reserve = f["AmmoInventory"].get<int>();
      if (o["name"] == "Starter_Health") healthTaken = f["wait"].get<bool>();
      if (o["name"] == "Starter_Ammo") ammoTaken = f["wait"].get<bool>();
    }
  // Three punches of 10 points and the kill of the 10-point ad: 50.
  EXPECT_EQ(score, 50) << "the demo's punches no longer land: make it again with bench/round/arena_round --write-demo";
  EXPECT_FALSE(paused) << "the demo resumes after pausing";
  EXPECT_TRUE(healthTaken);
  EXPECT_TRUE(ammoTaken);
  EXPECT_EQ(reserve, 0);
}


// A replayed script leaves the player's own save alone: without --data-dir it plays in a folder
// of its own, removed afterwards; with --data-dir it uses that one.
TEST(ScoreArenaRunner, AReplayWithoutADataFolderLeavesThePlayersSaveAlone) {
  const fs::path dir = TempDir();
  fs::create_directories(dir / "home");
  fs::create_directories(dir / "tmp");
  std::ofstream(dir / "round.input") << "0.2s call MANAGER AddKey 50\n0.5s call PlayerCamera Hit 500\n";
  const std::string env = "HOME=\"" + (dir / "home").string() + "\" XDG_DATA_HOME=\"" + (dir / "home" / "share").string() +
                          "\" TMPDIR=\"" + (dir / "tmp").string() + "\" ";
  const std::string run = env + "\"" + ZARNIK_BINARY + "\" --headless --scene ScoreMode --input \"" +
                          (dir / "round.input").string() + "\" > /dev/null 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0);
  EXPECT_FALSE(fs::exists(dir / "home" / "share" / "zarnik" / "settings.json")) << "the best score went into the player's save";
  EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the replay's own folder is removed";

  const std::string kept = env + "\"" + ZARNIK_BINARY + "\" --headless --scene ScoreMode --data-dir \"" +
                           (dir / "mine").string() + "\" --input \"" + (dir / "round.input").string() + "\" > /dev/null 2>&1";
  ASSERT_EQ(std::system(kept.c_str()), 0);
  EXPECT_NE(ReadFile(dir / "mine" / "settings.json").find("\"HighScore\": 50"), std::string::npos)
      << ReadFile(dir / "mine" / "settings.json");
  fs::remove_all(dir);
}


// The round's pace, from the runner's own state at the end of a run: a player who stands still is
// overrun within about a minute; the bot's recorded round (bench/round/arena_round --write-bot,
// seed 2) fights on for minutes and is worn down in the end.
struct RunEnd {
  bool dead = false;
  int score = 0;
};
RunEnd EndOf(const RunResult& r) {
  RunEnd e;
  const nlohmann::json dump = nlohmann::json::parse(r.dump);
  for (const auto& o : dump["objects"])
    for (const auto& s : o.value("scripts", nlohmann::json::array())) {
      if (s["type"] == "CameraAttack") e.dead = s["fields"]["Dead"].get<bool>();
      if (s["type"] == "ScoreMode") e.score = s["fields"]["Score"].get<int>();
    }
  return e;
}

TEST(ScoreArenaRunner, StandingStillIsOverrunWithinAMinuteAndAFighterLastsMinutes) {
  for (const char* seed : {"1", "2", "3"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    const RunResult early = RunArena(std::string("--seconds 25 --seed ") + seed);
    ASSERT_EQ(early.exitCode, 0);
    EXPECT_FALSE(EndOf(early).dead) << "the opening gives a moment to look round";
    const RunResult late = RunArena(std::string("--seconds 75 --seed ") + seed);
    ASSERT_EQ(late.exitCode, 0);
    EXPECT_TRUE(EndOf(late).dead) << "standing still, the ads should have overrun the player";
  }
  const std::string bot = "--seed 2 --input \"" + (kAssets / "demo" / "arena_bot.input").string() + "\" --seconds ";
  const RunEnd threeMinutes = EndOf(RunArena(bot + "180"));
  EXPECT_FALSE(threeMinutes.dead) << "the fighting bot should outlast three minutes";
  EXPECT_GE(threeMinutes.score, 1500);
  EXPECT_TRUE(EndOf(RunArena(bot + "300")).dead) << "the pressure should wear the bot down";
}

}  // namespace
}  // namespace zk
