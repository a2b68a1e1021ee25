// A small player for the player's tests: body, camera with CameraAttack and its sound source,
// the hands' and display's animators and widgets, ten bullet icons and a hole-mark template.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "player/camera_attack.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_assets.h"

namespace zk::test {

struct RigOptions {
  unsigned long long seed = 1;
  RuntimePlatform platform = RuntimePlatform::Desktop;
  int icons = 10;
  int clipsPerList = 4;
};

// The camera stands at (0, 1.6, 0) looking along +z; the body stands apart so that its walker
// (without gravity) never moves the camera.
struct PlayerRig {
  TempAssets assets;  // declared first: the world reads templates from it
  std::unique_ptr<Fixture> fx;
  SceneObject* body = nullptr;
  SceneObject* cam = nullptr;
  CameraAttack* ca = nullptr;
  FirstPersonController* walker = nullptr;
  Animator* hands = nullptr;
  Animator* damage = nullptr;
  Animator* pickAnimator = nullptr;
  Text* ammoText = nullptr;
  Text* hpText = nullptr;
  Text* dieText = nullptr;
  Text* pickText = nullptr;
  Slider* slider = nullptr;
  SceneObject* dieUI = nullptr;
  std::vector<SceneObject*> icons;

  explicit PlayerRig(RigOptions o = {}) {
    assets.Write("templates/Hole.json", R"({"name": "Hole"})");
    FixtureOptions fo;
    fo.seed = o.seed;
    fo.platform = o.platform;
    fo.assetsDir = assets.Path();
    fx = std::make_unique<Fixture>(fo);

    body = fx->Object("FPSController", nullptr, {0, 1, -20});
    body->SetTag("Player");
    walker = fx->Add<FirstPersonController>(body);
    walker->gravity = 0;

    cam = fx->Object("FirstPersonCharacter", nullptr, {0, 1.6f, 0});
    cam->SetTag("MainCamera");
    ca = fx->Add<CameraAttack>(cam);
    fx->Add<AudioSource>(cam);

    auto widget = [&](const char* name) { return fx->Object(name); };
    hands = fx->Add<Animator>(widget("Hands"));
    damage = fx->Add<Animator>(widget("DamageFlash"));
    pickAnimator = fx->Add<Animator>(widget("PickAnim"));
    ammoText = fx->Add<Text>(widget("AmmoText"));
    hpText = fx->Add<Text>(widget("HPText"));
    pickText = fx->Add<Text>(widget("PickText"));
    pickText->text = "Press E";
    slider = fx->Add<Slider>(widget("HPSlider"));
    dieUI = widget("DieUI");
    dieUI->SetActive(false);
    dieText = fx->Add<Text>(fx->Object("DieText", dieUI));

    ca->Shootables = LayerMask{1u};  // "Default"
    ca->Player = body;
    ca->ThisScene = "Room3";
    ca->PlayerUIAnimator = hands;
    ca->HolePrefab = TemplateRef{"Hole"};
    auto clips = [&](const std::string& stem) {
      std::vector<ClipRef> list;
      for (int i = 0; i < o.clipsPerList; ++i) list.push_back({"sounds/" + stem + "_" + std::to_string(i) + ".wav"});
      return list;
    };
    ca->PunchSound = clips("punch");
    ca->PowerPunchSound = clips("power");
    ca->ShootSound = clips("shoot");
    ca->ReloadSound = clips("reload");
    ca->InspectSound = clips("inspect");
    ca->OofSound = clips("oof");
    ca->DamageUI = damage;
    ca->AmmoText = ammoText;
    ca->HPText = hpText;
    ca->HPSlider = slider;
    for (int i = 0; i < o.icons; ++i) {
      SceneObject* icon = fx->Object("Bullet" + std::to_string(i));
      icon->SetActive(false);
      icons.push_back(icon);
      ca->AmmoImages.push_back(icon);
    }
    ca->DieUI = dieUI;
    ca->DieText = dieText;
    ca->PickText = pickText;
    ca->PickTextAnimator = pickAnimator;
    ca->HealthPickUp = {"sounds/health.wav"};
    ca->AmmoPickUp = {"sounds/ammo.wav"};
    ca->PlayerControl = walker;
  }

  void Step(int frames = 1) { fx->Step(frames); }
  void StepSeconds(double s) { fx->StepSeconds(s); }
  void Send(const char* message, int value) { SendNamedMessage(cam, message, value); }
  void Send(const char* message) { SendNamedMessage(cam, message); }

  // How many times clips whose path starts with "sounds/<stem>" were played.
  int Played(const std::string& stem) const {
    int n = 0;
    for (const auto& p : fx->Audio().plays) n += p.clip.path.rfind("sounds/" + stem, 0) == 0;
    return n;
  }
  int IconsShown() const {
    int n = 0;
    for (SceneObject* i : icons) n += i->ActiveSelf();
    return n;
  }
  // A box of `size` whose centre is `distance` ahead of the camera.
  SceneObject* Target(const std::string& name, float distance = 1.f, float size = 0.5f) {
    SceneObject* o = fx->Object(name, nullptr, {0, 1.6f, distance});
    fx->Add<BoxCollider>(o)->SetSize(Vec3(size));
    return o;
  }
  // The hole marks in the scene.
  std::vector<SceneObject*> Marks() const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : AllObjects())
      if (o->Name() == "Hole" && !o->IsDestroyed()) out.push_back(o);
    return out;
  }
};

}  // namespace zk::test
