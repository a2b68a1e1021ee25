// The enemy tests' harness: a pen with the player's camera and body (the camera records the
// messages it gets), a chase target and, when asked, a level controller that records its own;
// effect templates by name; and what the tests count. There is no floor, so agents stand still.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/temp_assets.h"

namespace zk::test {

inline const Vec3 kPenTarget{7, 0, 3};  // where the chase target stands

struct PenOptions {
  bool withManager = true;
  unsigned long long seed = 1;
  std::vector<std::string> effects;  // templates of one empty object each ("HitFx")
  std::vector<std::pair<std::string, std::string>> templates;  // other templates: name, document
  std::vector<std::string> gameFiles;  // files of the game's own assets the pen has too ("input/bindings.json")
  // A scene the pen is built from instead of its bare player, for an enemy that needs a floor and
  // a player with a body: its objects tagged "MainCamera" (with a MessageRecorder), "Player" and
  // "AITarget" stand for the pen's own.
  std::string scene;
};

struct EnemyPen {
  TempAssets assets;  // declared first: the world reads templates from it
  Fixture fx;
  SceneObject* cam = nullptr;
  MessageRecorder* player = nullptr;
  SceneObject* body = nullptr;
  SceneObject* target = nullptr;
  MessageRecorder* manager = nullptr;

  explicit EnemyPen(const PenOptions& o) : fx(Options(assets, o)) {
    if (!o.scene.empty()) {
      fx.Build(nlohmann::json::parse(o.scene));
      cam = FindWithTag("MainCamera");
      player = cam->GetComponent<MessageRecorder>();
      body = FindWithTag("Player");
      target = FindWithTag("AITarget");
    } else {
      BarePlayer();
    }
    if (o.withManager) {
      SceneObject* m = fx.Object("Manager");
      m->SetTag("MANAGER");
      manager = fx.Add<MessageRecorder>(m);
    }
  }

  // The camera (recording the messages it gets), the body and the chase target, bare objects.
  void BarePlayer() {
    cam = fx.Object("Camera", nullptr, {0, 1.6f, 0});
    cam->SetTag("MainCamera");
    player = fx.Add<MessageRecorder>(cam);
    body = fx.Object("FPSController", nullptr, {0, 1, 0});
    body->SetTag("Player");
    target = fx.Object("Target", nullptr, kPenTarget);
    target->SetTag("AITarget");
  }

  // An enemy with an ad's body (an ad, a loot ad) at `pos`: its object with a sound source, an
  // agent and a picture child with a mesh renderer, the Script given all three, two pictures,
  // five battle cries and the effects "HitFx" and "DieFx".
  template <class Enemy>
  Enemy* AdLike(const std::string& name, SceneObject* parent, Vec3 pos) {
    SceneObject* o = fx.Object(name, parent, pos);
    auto* source = fx.Add<AudioSource>(o);
    auto* agent = fx.Add<NavAgent>(o);
    Enemy* e = fx.Add<Enemy>(o);
    SceneObject* picture = fx.Object("Picture", o);
    fx.Add<MeshRenderer>(picture);
    e->MyAudioSource = source;
    e->MyAgent = agent;
    e->UI = picture;
    e->UI1 = {"textures/ads/net_1_a.png"};
    e->UI2 = {"textures/ads/net_1_b.png"};
    e->BattleCry = {{"cry1"}, {"cry2"}, {"cry3"}, {"cry4"}, {"cry5"}};
    e->HitPrefab = {"HitFx"};
    e->DiePrefab = {"DieFx"};
    return e;
  }

  // Objects of that name not destroyed.
  int Live(const std::string& name) const {
    int n = 0;
    for (SceneObject* o : AllObjects()) n += o->Name() == name && !o->IsDestroyed();
    return n;
  }
  // Plays of clips whose name starts with `prefix`.
  int Plays(const std::string& prefix) {
    int n = 0;
    for (const auto& p : fx.Audio().plays) n += p.clip.path.rfind(prefix, 0) == 0;
    return n;
  }
  int TrophyRequests(int id) {
    int n = 0;
    for (const auto& r : fx.Service().requests) n += r.kind == "trophy" && r.id == id;
    return n;
  }
  // The points the level controller was sent, in order, and their sum.
  std::vector<double> AddKeys() const {
    std::vector<double> out;
    if (manager)
      for (const auto& r : manager->received)
        if (r.name == "AddKey") out.push_back(r.value);
    return out;
  }
  int AddKeySum() const { return manager ? static_cast<int>(manager->Sum("AddKey")) : 0; }
  // A contact of `who` with the enemy's object.
  void Touch(Script& enemy, SceneObject* who) { enemy.OnCollisionEnter(Collision{nullptr, who}); }
  // The player dies as the game marks it: both objects renamed.
  void KillPlayer() {
    cam->SetName("Dead");
    body->SetName("Dead");
  }

  // The fixture's options, with the templates written into `a` (for a harness of its own).
  static FixtureOptions Options(const TempAssets& a, const PenOptions& o) {
    for (const std::string& fx : o.effects) a.Write("templates/" + fx + ".json", R"({"name": ")" + fx + "\"}");
    for (const auto& [name, doc] : o.templates) a.Write("templates/" + name + ".json", doc);
    for (const std::string& file : o.gameFiles) {
      std::ifstream in(std::string(ZARNIK_ASSETS_DIR) + "/" + file, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      a.Write(file, text.str());
    }
    FixtureOptions options;
    options.assetsDir = a.Path();
    options.seed = o.seed;
    return options;
  }
};

}  // namespace zk::test
