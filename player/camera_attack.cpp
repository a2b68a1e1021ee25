// The player's Script: vitals, display, death, and the attacks in their places in the frame.
#include "player/camera_attack.h"

#include <algorithm>
#include <limits>

#include "player/pause_menu.h"
#include "vocabulary/damage.h"
#include "vocabulary/difficulty.h"
#include "vocabulary/hit_judge.h"
#include "vocabulary/names.h"
#include "vocabulary/trophies.h"

namespace zk {

ZK_REGISTER_SCRIPT(CameraAttack)

namespace {
constexpr int kMagazine = 10;
constexpr int kMaxHP = 100;
constexpr int kMaxReserve = 1000;

constexpr float kPunchReach = 1.5f;       // units
constexpr float kPowerPunchReach = 2.f;   // units
constexpr float kShotReach = 50.f;        // units
constexpr float kFloorReach = 3.f;        // units, the ray below the player

bool Contains(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

// The object, or one it is part of, walks by a navigation agent.
bool WalksOnItsOwn(SceneObject& o) {
  for (SceneObject* p = &o; p; p = p->Parent())
    if (p->GetComponent<NavAgent>()) return true;
  return false;
}
}  // namespace

void CameraAttack::Describe(Describer& d) {
  d.PerScene("Shootables", Shootables);
  d.PerScene("Player", Player);
  d.PerScene("ThisScene", ThisScene);
  d.PerScene("PlayerUIAnimator", PlayerUIAnimator);
  d.PerScene("HolePrefab", HolePrefab);
  d.PerScene("PunchSound", PunchSound);
  d.PerScene("PowerPunchSound", PowerPunchSound);
  d.PerScene("ShootSound", ShootSound);
  d.PerScene("ReloadSound", ReloadSound);
  d.PerScene("InspectSound", InspectSound);
  d.PerScene("OofSound", OofSound);
  d.PerScene("DamageUI", DamageUI);
  d.PerScene("AmmoText", AmmoText);
  d.PerScene("HPText", HPText);
  d.PerScene("HPSlider", HPSlider);
  d.PerScene("AmmoImages", AmmoImages);
  d.PerScene("Starting", Starting);
  d.PerScene("DieUI", DieUI);
  d.PerScene("DieText", DieText);
  d.PerScene("PickText", PickText);
  d.PerScene("PickTextAnimator", PickTextAnimator);
  d.PerScene("HealthPickUp", HealthPickUp);
  d.PerScene("AmmoPickUp", AmmoPickUp);
  d.PerScene("EndlessHP", EndlessHP);
  d.PerScene("EndlessAmmo", EndlessAmmo);
  d.PerScene("PlayerControl", PlayerControl);
  d.PerScene("DifficultyText", DifficultyText);

  d.Runtime("RayHitCode", RayHitCode);
  d.Runtime("HolePrefabTemp", HolePrefabTemp);
  d.Runtime("ammo", ammo);
  d.Runtime("AmmoInventory", AmmoInventory);
  d.Runtime("HasGun", HasGun);
  d.Runtime("Waiting", Waiting);
  d.Runtime("WaitingPunch", WaitingPunch);
  d.Runtime("DoTheRest", DoTheRest);
  d.Runtime("DoTheRest1", DoTheRest1);
  d.Runtime("ForceReload", ForceReload);
  d.Runtime("HitCode", HitCode);
  d.Runtime("MyAudioSource", MyAudioSource);
  d.Runtime("HP", HP);
  d.Runtime("Dead", Dead);
  d.Runtime("GetGun", GetGun);
  d.Runtime("touchInput", touchInput);
  d.Runtime("shoot", shoot);
  d.Runtime("reload", reload);
  d.Runtime("inspect", inspect);

  d.Op(names::kHit, &CameraAttack::Hit);
  d.Op(names::kHeal, &CameraAttack::Heal);
  d.Op(names::kResupply, &CameraAttack::Resupply);
  d.Op(names::kHasAGun, &CameraAttack::HasAGun);
  d.Op("Reload", &CameraAttack::Reload);
  d.Op("HoldDownThisInputForAFrame", &CameraAttack::HoldDownThisInputForAFrame);
}

// --- start and frame -------------------------------------------------------------------------

void CameraAttack::Start() {
  touchInput = Input::IsAndroid();
  MyAudioSource = Object().GetComponent<AudioSource>();
  if (Starting) {
    // The icons keep whatever the scene shows.
    GetGun = false;
    ammo = 0;
    AmmoInventory = 0;
    HP = 20;
    HasGun = false;
  } else {
    ShowIconsBelow(ammo);
  }
}

void CameraAttack::Update() {
  ReadAttackInputs();
  // Nothing starts while the game is paused or a panel holds the cursor: the click or key that
  // worked a menu is no attack, and a press made while paused does not wait to land on resume.
  menuHolds_ = MenuHoldsInput();
  if (menuHolds_) shoot = inspect = reload = false;
  LookBelow();
  DrawDisplay();
  Clamp();  // after the display, so a value pushed below 0 shows for one frame
  PlainPunch();
  Shoot();
  GunBookkeeping();
  PowerPunch();
  Inspect();
  ReloadByRequest();
  if (PlayerUIAnimator) PlayerUIAnimator->SetBool("HasGun", HasGun);
  if (HP < 1 && !Dead) Die();
  // Enter on the death panel tries again, unless a panel (the award claim) stands over it: a
  // press and its release, both while dead.
  if (Dead && Input::ButtonDown("Submit")) submitPressedDead_ = true;
  if (Input::ButtonUp("Submit") && Dead && submitPressedDead_ && !AnyPanelShowing()) RetryScene(ThisScene);
}

bool CameraAttack::MenuHoldsInput() const {
  if (Time::TimeScale() == 0) return true;
  // Where the scene runs a pause menu, it keeps the cursor locked during play: a free cursor
  // there belongs to a panel. Touch controls never lock it.
  if (touchInput || Cursor::Locked() || !Cursor::Visible()) return false;
  const PauseMenu* pause = FindObjectOfType<PauseMenu>();
  return pause && pause->Enabled();
}

void CameraAttack::ReadAttackInputs() {
  if (touchInput) return;  // on Android only the touch buttons set these
  shoot = Input::ButtonDown("Shoot");
  inspect = Input::ButtonDown("Inspect");
  reload = Input::ButtonDown("Reload");
}

void CameraAttack::LookBelow() {
  const bool struck =
      Physics::Raycast(Object().Position(), Object().Down(), kFloorReach, Physics::DefaultRaycastLayers(), hit);
  if (!struck || Dead) {
    SetTrigger(PickTextAnimator, "Hide");
    return;
  }
  RayHitCode = hit.object->FirstScript();
  if (Contains(hit.object->Name(), names::kPlatform) && RayHitCode)
    SendNamedMessage(&RayHitCode->Object(), names::kWalking);
}

Color HealthBarColour(int hp, float alpha) {
  if (hp < 30) return {0.86f, 0.16f, 0.13f, alpha};
  if (hp < 60) return {0.95f, 0.68f, 0.12f, alpha};
  return {0.22f, 0.78f, 0.3f, alpha};
}

void CameraAttack::DrawDisplay() {
  if (AmmoText) AmmoText->text = "Ammunition:" + std::to_string(ammo) + "|" + std::to_string(AmmoInventory);
  if (HPText) HPText->text = "Health:" + std::to_string(HP) + "%";
  if (HPSlider) {
    HPSlider->value = static_cast<float>(HP) / 100.f;
    HPSlider->fillColor = HealthBarColour(HP, HPSlider->fillColor.a);
  }
}

void CameraAttack::Clamp() {
  HP = std::max(HP, 0);
  ammo = std::max(ammo, 0);
  AmmoInventory = std::max(AmmoInventory, 0);
}

void CameraAttack::GunBookkeeping() {
  if (AmmoInventory == 0 && ammo == 0) {
    HasGun = false;
    if (SettingsStore::GetInt(trophies::keys::kOldFashion) != 1) trophies::Unlock(trophies::keys::kOldFashion);
  }
  // An owned gun comes back into the hands with the first bullets that arrive.
  if (AmmoInventory >= 1 && ammo == 0 && GetGun) {
    HasGun = true;
    Reload();
    ForceReload = true;
  }
}

// --- attacks ---------------------------------------------------------------------------------

void CameraAttack::PlainPunch() {
  if (shoot && !DoTheRest1 && !HasGun && !Waiting && !ForceReload && !Dead) {
    SetTrigger(PlayerUIAnimator, "HandPunch");
    PlayOneOf(PunchSound, 4);
    StartRoutine(WaitPunch1());
    DoTheRest1 = true;
  }
  // Strikes once any wind-up has ended: a power punch's wind-up ending first lets this one land too.
  if (!WaitingPunch && DoTheRest1) {
    StartRoutine(Wait(1.2f));
    if (Physics::Raycast(Object().Position(), Object().Forward(), kPunchReach, Shootables, hit)) {
      PlaceHoleMark(names::kCellBotPunch, 0.3f);
      if (Behaviour* b = hit.object->FirstBehaviour()) {
        HitCode = b;
        SendJudged(b->Object(), damage::kPunch);
      } else {
        feedback::Struck(feedback::HitKind::None, hit.point, hit.normal);
      }
    }
    DoTheRest1 = false;
  }
}

void CameraAttack::Shoot() {
  if (!(shoot && HasGun && !Waiting && ammo >= 1 && !ForceReload && !Dead)) return;
  SetTrigger(PlayerUIAnimator, "GunShoot");
  PlayOneOf(ShootSound, 4);
  StartRoutine(Wait(0.5f));
  feedback::Fired();
  // A miss uses no bullet.
  if (!Physics::Raycast(Object().Position(), Object().Forward(), kShotReach, Shootables, hit)) return;
  PlaceHoleMark(names::kCellbotShot, 0.3f);
  HitCode = hit.object->FirstBehaviour();
  if (!IsOn(EndlessAmmo)) ammo -= 1;
  if (ammo <= 9) HideIconsFrom(ammo);
  if (HitCode) SendJudged(HitCode->Object(), damage::kShot);
  else feedback::Struck(feedback::HitKind::None, hit.point, hit.normal);
}

void CameraAttack::PowerPunch() {
  if (Input::ButtonDown("PowerPunch") && !menuHolds_ && !DoTheRest && !HasGun && !Waiting && !ForceReload && !Dead) {
    SetTrigger(PlayerUIAnimator, "HandPowerPunch");
    PlayOneOf(PowerPunchSound, 4);
    StartRoutine(WaitPunch());
    DoTheRest = true;
  }
  if (!WaitingPunch && DoTheRest) {
    StartRoutine(Wait(1.2f));
    if (Physics::Raycast(Object().Position(), Object().Forward(), kPowerPunchReach, Shootables, hit)) {
      PlaceHoleMark(nullptr, 0.5f);
      if (hit.object->FirstBehaviour()) SendJudged(*hit.object, damage::kPowerPunch);
      else feedback::Struck(feedback::HitKind::None, hit.point, hit.normal);
      if (!IsOn(EndlessHP)) HP -= 1;  // a landed power punch hurts the hand too
    }
    DoTheRest = false;
  }
}

void CameraAttack::Inspect() {
  if (!inspect) return;
  if (HasGun && !Waiting && !ForceReload && !Dead) {
    SetTrigger(PlayerUIAnimator, "GunInspect");
    PlayOneOf(InspectSound, 4);
    StartRoutine(Wait(3.4f));
  }
  if (!HasGun && !Waiting && !ForceReload && !Dead) {
    SetTrigger(PlayerUIAnimator, "HandInspect");
    PlayOneOf(InspectSound, InspectSound.size());  // the hands draw from the whole list
    StartRoutine(Wait(3.f));
  }
}

void CameraAttack::ReloadByRequest() {
  if (!(reload && HasGun && AmmoInventory >= 1 && !Waiting && !ForceReload && !Dead && ammo != kMagazine)) return;
  SetTrigger(PlayerUIAnimator, "GunReload");
  PlayOneOf(ReloadSound, 4);
  StartRoutine(Wait(3.4f));
  // The magazine is full at once; the wait only keeps the hands busy.
  const int total = ammo + AmmoInventory;
  if (total < kMagazine) {
    ammo = total;
    AmmoInventory = 0;
    if (total >= 1) ShowIconsBelow(total);
  } else {
    AmmoInventory = total - kMagazine;
    ammo = kMagazine;
    ShowIconsBelow(kMagazine);
  }
}

void CameraAttack::SendJudged(SceneObject& struck, int damage) {
  // Kept before the message: its receiver may destroy what the ray struck.
  const Vec3 point = hit.point, normal = hit.normal;
  const int before = hits::HealthOf(hits::Owner(struck));
  SendNamedMessage(&struck, names::kHit, damage);
  feedback::Struck(hits::Judge(struck, before), point, normal);
}

void CameraAttack::PlaceHoleMark(const char* extraNamePart, float attachedScale) {
  SceneObject* body = hit.BodyObject();
  if (!body) return;
  const std::string name = body->Name();
  if (Contains(name, names::kNoTrace)) return;
  SceneObject* mark = Instantiate(HolePrefab, hit.point, Quat(1, 0, 0, 0));
  if (!mark) return;  // the engine has logged the missing template
  HolePrefabTemp = mark;
  mark->SetLocalScale(Vec3(0.7f));
  // Marks on moving things ride along with them, smaller.
  if (Contains(name, names::kMovable) || (extraNamePart && Contains(name, extraNamePart))) {
    mark->SetParent(body, true);
    mark->SetLocalScale(Vec3(attachedScale));
  } else if (WalksOnItsOwn(*body)) {
    // An ad or creature: the mark goes with it, at its size, and is gone when it dies, instead
    // of hanging in the air where it stood.
    mark->SetParent(body, true);
  }
  mark->SetRotation(LookRotation(hit.normal));
  mark->SetPosition(hit.point);
}

// --- messages --------------------------------------------------------------------------------

namespace {
// A sum taken in a wider type, brought back into an int's range.
int Saturated(long long v) {
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void CameraAttack::Hit(int Damage) {
  if (Dead) return;
  Damage = difficulty::DamageTaken(Damage, ThisScene);
  // No lower bound here: the frame clamps after the display. Summed wide, so that an extreme
  // value (a negative "Hit" heals) saturates instead of overflowing.
  if (!IsOn(EndlessHP)) HP = Saturated(static_cast<long long>(HP) - Damage);
  PlayOneOf(OofSound, 4);
  SetTrigger(DamageUI, "Oof");
  if (Damage > 0) feedback::Hurt(Object());
}

// The pick-up sound plays also for a dead player, who gains nothing: without the early return
// the cap branch would raise a dead player's health or reserve to the cap.
void CameraAttack::Heal(int amount) {
  PlayOnce(HealthPickUp);
  if (Dead) return;
  feedback::PickedUp("health");
  if (static_cast<long long>(HP) + amount <= kMaxHP) HP = Saturated(static_cast<long long>(HP) + amount);
  else if (HP < kMaxHP) HP = kMaxHP;
}

void CameraAttack::Resupply(int amount) {
  PlayOnce(AmmoPickUp);
  if (Dead) return;
  feedback::PickedUp("ammo");
  if (static_cast<long long>(AmmoInventory) + amount <= kMaxReserve)
    AmmoInventory = Saturated(static_cast<long long>(AmmoInventory) + amount);
  else if (AmmoInventory < kMaxReserve) AmmoInventory = kMaxReserve;
}

void CameraAttack::HasAGun() {
  feedback::PickedUp("gun");
  GetGun = true;
  AmmoInventory += 10;
  HasGun = true;
  Reload();
  ForceReload = true;
}

void CameraAttack::Reload() {
  SetTrigger(PlayerUIAnimator, "GunReload");
  PlayOneOf(ReloadSound, 4);
  StartRoutine(ForceReloadIE());
  const int total = ammo + AmmoInventory;
  if (total < kMagazine) {
    ammo = total;
    AmmoInventory = 0;
  } else {
    ammo = kMagazine;
    AmmoInventory = total - kMagazine;
  }
  ShowIconsBelow(ammo);  // icons above are left as they are
}

void CameraAttack::HoldDownThisInputForAFrame(const std::string& name) { StartRoutine(TrueForAFrame(name)); }

// --- death -----------------------------------------------------------------------------------

void CameraAttack::Die() {
  Dead = true;
  feedback::Died();
  if (Player) Player->SetName(names::kDead);
  Object().SetName(names::kDead);
  if (PickText) PickText->text.clear();
  if (DieUI) DieUI->SetActive(true);
  const int line = Random::Range(0, static_cast<int>(kDeathLines.size()));
  if (PauseMenu* pause = FindObjectOfType<PauseMenu>()) {
    // Killed in the frame the pause opened (the sinkhole's damage with "Cancel"): the panel
    // closes and time runs on, or it would stand over the death panel with the world frozen.
    if (pause->paused) pause->Resume();
    pause->SetEnabled(false);
  }
  Cursor::SetVisible(true);
  Cursor::SetLocked(false);
  if (DieText) DieText->text = kDeathLines[line];
  if (DifficultyText)
    DifficultyText->text = difficulty::IsStoryScene(ThisScene)
                               ? std::string("Story difficulty: ") + difficulty::Name(difficulty::Relaxed())
                               : std::string();
  if (PlayerControl) PlayerControl->SetEnabled(false);
  if (PlayerUIAnimator) PlayerUIAnimator->SetBool("Holester", true);
}

// --- routines --------------------------------------------------------------------------------

Routine CameraAttack::ForceReloadIE() { return HoldFlag(ForceReload, WaitSeconds(4.4)); }

Routine CameraAttack::Wait(float Time) { return HoldFlag(Waiting, WaitSeconds(Time)); }

Routine CameraAttack::WaitPunch() { return HoldFlag(WaitingPunch, WaitSeconds(1.0)); }

Routine CameraAttack::WaitPunch1() { return HoldFlag(WaitingPunch, WaitSeconds(0.3)); }

Routine CameraAttack::TrueForAFrame(std::string name) {
  bool* flag = name == "shoot" ? &shoot : name == "inspect" ? &inspect : name == "reload" ? &reload : nullptr;
  if (!flag) co_return;
  *flag = true;
  co_await EndOfFrame();
  *flag = false;
}

// --- helpers ---------------------------------------------------------------------------------

void CameraAttack::PlayOneOf(const std::vector<ClipRef>& clips, std::size_t firstCount) {
  // A list shorter than the draw range would pick a clip that is not there: draw among those present.
  const int count = static_cast<int>(std::min(clips.size(), firstCount));
  if (count == 0) return;
  const int pick = Random::Range(0, count);
  if (MyAudioSource) MyAudioSource->PlayOneShot(clips[pick]);
}

void CameraAttack::PlayOnce(const ClipRef& clip) {
  if (MyAudioSource) MyAudioSource->PlayOneShot(clip);
}

void CameraAttack::ShowIconsBelow(int count) {
  const int n = std::min(count, static_cast<int>(AmmoImages.size()));
  for (int i = 0; i < n; ++i)
    if (AmmoImages[i]) AmmoImages[i]->SetActive(true);
}

void CameraAttack::HideIconsFrom(int index) {
  for (int i = kMagazine - 1; i >= std::max(index, 0); --i)
    if (i < static_cast<int>(AmmoImages.size()) && AmmoImages[i]) AmmoImages[i]->SetActive(false);
}

void CameraAttack::SetTrigger(const Ref<Animator>& animator, const char* trigger) {
  if (animator) animator->SetTrigger(trigger);
}

}  // namespace zk
