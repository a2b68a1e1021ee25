// The player's health, ammunition, display, gun bookkeeping, death and restart.
#include <gtest/gtest.h>

#include <climits>

#include <set>

#include "player/pause_menu.h"
#include "tests/player/player_rig.h"

namespace zk {
namespace {

using test::PlayerRig;
using test::RigOptions;

// Drives the player's CameraAttack through whole frames and checks its numbers, texts, icons,
// animation triggers, sounds and service requests. Tests change its fields or send it named
// messages such as "Hit" and "Resupply", which change the values at once; the next Step then
// displays them, clamps them and decides on death or a forced reload. Checks made before and after
// a Step can therefore differ on purpose. Many tests run a table of cases with a new rig for each
// row, so health, timers and counts do not carry over between rows.
TEST(CameraAttackVitals, StartsArmedWithFullMagazineAndShowsItAll) {
  PlayerRig rig;
  rig.Step(1);
  EXPECT_EQ(rig.ca->HP, 100);
  EXPECT_EQ(rig.ca->ammo, 10);
  EXPECT_EQ(rig.ca->AmmoInventory, 10);
  EXPECT_TRUE(rig.ca->HasGun);
  EXPECT_EQ(rig.IconsShown(), 10);
  EXPECT_EQ(rig.ammoText->text, "Ammunition:10|10");
  EXPECT_EQ(rig.hpText->text, "Health:100%");
  EXPECT_FLOAT_EQ(rig.slider->value, 1.0f);
  EXPECT_TRUE(rig.hands->GetBool("HasGun"));
  EXPECT_EQ(rig.fx->Service().Count("trophy"), 0);
}

// The bar's colour follows the health the player has now, on the bar as drawn.
TEST(CameraAttackVitals, TheHealthBarIsColouredByTheHealthLeft) {
  // One sample from each band. The rows below sit on both sides of each limit: 60 is still green,
  // 59 is amber, 30 is still amber and 29 is red.
  const Color green = HealthBarColour(100), amber = HealthBarColour(59), red = HealthBarColour(29);
  EXPECT_NE(green, amber);
  EXPECT_NE(amber, red);
  EXPECT_NE(green, red);
  EXPECT_GT(green.g, green.r) << "healthy reads green";
  EXPECT_GT(red.r, red.g * 3) << "danger reads red";
  const struct {
    int hp;
    Color expected;
  } cases[] = {{100, green}, {60, green}, {59, amber}, {30, amber}, {29, red}, {1, red}};
  for (const auto& c : cases) {
    PlayerRig rig;
    // Set away from full opacity before the first frame, so a colour update that replaced all four
    // channels instead of only red, green and blue would show up.
    rig.slider->fillColor.a = 0.8f;
    rig.Step(1);
    rig.ca->HP = c.hp;
    rig.Step(1);
    EXPECT_EQ(rig.slider->fillColor.r, c.expected.r) << c.hp;
    EXPECT_EQ(rig.slider->fillColor.g, c.expected.g) << c.hp;
    EXPECT_EQ(rig.slider->fillColor.b, c.expected.b) << c.hp;
    EXPECT_FLOAT_EQ(rig.slider->fillColor.a, 0.8f) << "the bar's transparency is the scene's";
  }
}

TEST(CameraAttackVitals, HealIsCappedAtOneHundred) {
  // 85 + 20 would be 105 and stops at 100, but 150 stays 150: the cap limits what a heal adds and
  // does not pull down health that is already above it.
  const struct {
    int hp, amount, expected;
  } cases[] = {
      {85, 20, 100}, {80, 20, 100}, {100, 20, 100}, {30, 20, 50}, {99, 40, 100}, {150, 20, 150}, {1, 0, 1},
  };
  for (const auto& c : cases) {
    PlayerRig rig;
    rig.Step(1);
    rig.ca->HP = c.hp;
    rig.Send("Heal", c.amount);
    EXPECT_EQ(rig.ca->HP, c.expected) << c.hp << " + " << c.amount;
    EXPECT_EQ(rig.Played("health"), 1) << "the pick-up sound plays on every heal";
  }
}

TEST(CameraAttackVitals, ResupplyIsCappedAtOneThousandAndDecidedOnEveryCall) {
  // 995 + 10 stops at 1000, and a second 10 leaves it there. A reserve at the cap still accepts a
  // negative amount, 1000 - 5 = 995, and a message has no lower limit of its own: 30 - 40 = -10.
  const struct {
    int reserve;
    std::vector<int> amounts;
    int expected;
  } cases[] = {
      {995, {10}, 1000}, {1000, {10}, 1000}, {995, {10, 10}, 1000}, {500, {10}, 510},
      {1000, {-5}, 995}, {990, {10}, 1000},  {30, {-40}, -10},
  };
  for (const auto& c : cases) {
    PlayerRig rig;
    rig.Step(1);
    rig.ca->AmmoInventory = c.reserve;
    for (int a : c.amounts) rig.Send("Resupply", a);
    EXPECT_EQ(rig.ca->AmmoInventory, c.expected) << c.reserve;
    EXPECT_EQ(rig.Played("ammo"), static_cast<int>(c.amounts.size()));
  }
}

TEST(CameraAttackVitals, ANegativeValueShowsForOneFrameAndIsClampedRightAfter) {
  PlayerRig rig;
  rig.Step(1);
  rig.ca->AmmoInventory = 30;
  // 30 - 40 stores -10. The next frame writes the text first and clamps the field afterwards, so
  // text and field disagree until the frame after that. Clamping before the display would hide the
  // negative value.
  rig.Send("Resupply", -40);
  rig.Step(1);
  EXPECT_EQ(rig.ammoText->text, "Ammunition:10|-10");
  EXPECT_EQ(rig.ca->AmmoInventory, 0) << "clamped in the same frame, after the display";
  rig.Step(1);
  EXPECT_EQ(rig.ammoText->text, "Ammunition:10|0");
}

TEST(CameraAttackVitals, StartingScenesBeginUnarmedWithTwentyHealthAndEarnOldFashionOnce) {
  const struct {
    int storedKey;
    int requests;
  } cases[] = {{0, 1}, {1, 0}};
  for (const auto& c : cases) {
    PlayerRig rig;
    // Starting has to be set before the first Step, because that frame is the one that sets health
    // to 20 and empties magazine and reserve.
    rig.ca->Starting = true;
    rig.icons[0]->SetActive(true);  // the scene's own icon state is kept
    SettingsStore::SetInt("OldFashion", c.storedKey);
    rig.Step(1);
    EXPECT_EQ(rig.ca->HP, 20);
    EXPECT_EQ(rig.ca->ammo, 0);
    EXPECT_EQ(rig.ca->AmmoInventory, 0);
    EXPECT_FALSE(rig.ca->HasGun);
    EXPECT_FALSE(rig.ca->GetGun);
    EXPECT_EQ(rig.IconsShown(), 1);
    EXPECT_EQ(rig.hpText->text, "Health:20%");
    EXPECT_FLOAT_EQ(rig.slider->value, 0.2f);
    EXPECT_EQ(rig.fx->Service().Count("trophy"), c.requests) << "first frame, stored key " << c.storedKey;
    // The stored key is 1 after the first frame in both rows. With 0 stored beforehand one request
    // goes out and the key is written, which keeps the 60 frames below from sending another.
    EXPECT_EQ(SettingsStore::GetInt("OldFashion"), 1);
    rig.Step(60);
    EXPECT_EQ(rig.fx->Service().Count("trophy"), c.requests) << "the empty gun holds in every frame";
    if (c.requests) {
      EXPECT_EQ(rig.fx->Service().requests[0].id, 111198);
    }
    EXPECT_FALSE(rig.hands->GetBool("HasGun"));
  }
}

TEST(CameraAttackVitals, AmmunitionBeforeTheGunOnlyFillsTheReserveAndTheGunCaseReloadsFromItAll) {
  PlayerRig rig;
  rig.ca->Starting = true;
  rig.Step(1);
  rig.Send("Resupply", 10);
  rig.Step(3);
  EXPECT_EQ(rig.ca->AmmoInventory, 10);
  EXPECT_EQ(rig.ca->ammo, 0);
  EXPECT_FALSE(rig.ca->HasGun);
  EXPECT_EQ(rig.hands->TriggerCount("GunReload"), 0);

  // There are 10 rounds before the message and 20 after it, 10 in the magazine and 10 in reserve,
  // so the gun case brings ten of its own on top of what was collected.
  rig.Send("HasAGun");
  EXPECT_TRUE(rig.ca->GetGun);
  EXPECT_TRUE(rig.ca->HasGun);
  EXPECT_EQ(rig.ca->ammo, 10);
  EXPECT_EQ(rig.ca->AmmoInventory, 10);
  EXPECT_TRUE(rig.ca->ForceReload);
  EXPECT_EQ(rig.hands->TriggerCount("GunReload"), 1);
  EXPECT_EQ(rig.Played("reload"), 1);
  EXPECT_EQ(rig.IconsShown(), 10);
  // 4.3 s and then 4.5 s in total lie on either side of the 4.4 s limit, so the check does not
  // depend on the exact frame in which the block ends.
  rig.StepSeconds(4.3);
  EXPECT_TRUE(rig.ca->ForceReload);
  rig.StepSeconds(0.2);
  EXPECT_FALSE(rig.ca->ForceReload) << "the forced reload lasts 4.4 s of game time";
}

TEST(CameraAttackVitals, TheForcedReloadBlocksEveryAttack) {
  PlayerRig rig;
  rig.Step(1);
  rig.ca->ammo = 4;
  // Called directly, without the Reload button, to start the forced reload with rounds left in the
  // magazine. The block must come from ForceReload and not from an empty gun.
  rig.ca->Reload();
  rig.fx->Input().Press("Shoot");
  rig.Step(1);
  rig.fx->Input().Release("Shoot");
  rig.fx->Input().Press("Inspect");
  rig.Step(1);
  EXPECT_EQ(rig.hands->TriggerCount("GunShoot"), 0);
  EXPECT_EQ(rig.hands->TriggerCount("GunInspect"), 0);
  rig.fx->Input().Release("Inspect");
  rig.StepSeconds(4.5);
  // The earlier press was dropped and not queued: the count is 1 after this new press, where a
  // remembered one would have made it 2.
  rig.fx->Input().Press("Shoot");
  rig.Step(1);
  EXPECT_EQ(rig.hands->TriggerCount("GunShoot"), 1);
}

TEST(CameraAttackVitals, AnEmptyReserveAndMagazineTakeTheGunOutOfTheHandsAndAPickUpPutsItBack) {
  PlayerRig rig;
  rig.Step(1);
  // Both counts must be zero for the gun to leave the hands. GetGun is not touched, and that
  // ownership is what lets the next pick-up bring the gun back.
  rig.ca->ammo = 0;
  rig.ca->AmmoInventory = 0;
  rig.Step(1);
  EXPECT_FALSE(rig.ca->HasGun);
  EXPECT_FALSE(rig.hands->GetBool("HasGun"));
  EXPECT_EQ(rig.fx->Service().Count("trophy"), 1);
  // Since the gun is owned, the next frame moves all ten rounds into the magazine and leaves the
  // reserve at 0. Without ownership the same message only fills the reserve, as in the gun case
  // test.
  rig.Send("Resupply", 10);
  rig.Step(1);
  EXPECT_TRUE(rig.ca->HasGun) << "an owned gun is never lost";
  EXPECT_TRUE(rig.hands->GetBool("HasGun"));
  EXPECT_EQ(rig.ca->ammo, 10);
  EXPECT_EQ(rig.ca->AmmoInventory, 0);
  EXPECT_TRUE(rig.ca->ForceReload);
  EXPECT_EQ(rig.hands->TriggerCount("GunReload"), 1);
}

TEST(CameraAttackVitals, AKillingHitShowsTheNegativeHealthOnceAndDiesInThatFrame) {
  PlayerRig rig;
  SceneObject* pauseObject = rig.fx->Object("Pause");
  auto* pause = rig.fx->Add<PauseMenu>(pauseObject);
  pause->Player = rig.body;
  rig.Step(1);
  rig.ca->HP = 15;
  // 15 - 50 = -35. The message changes the number and plays the hurt feedback; the clamp to 0 and
  // the whole death sequence wait for the next Step, which displays -35 first.
  rig.Send("Hit", 50);
  EXPECT_EQ(rig.ca->HP, -35);
  EXPECT_EQ(rig.Played("oof"), 1);
  EXPECT_EQ(rig.damage->TriggerCount("Oof"), 1);
  rig.Step(1);
  EXPECT_EQ(rig.hpText->text, "Health:-35%");
  EXPECT_EQ(rig.ca->HP, 0);
  EXPECT_TRUE(rig.ca->Dead);
  // Body and camera both take the name "Dead", so from here on a lookup by their former names no
  // longer finds them. Code that needs them after death must hold a pointer.
  EXPECT_EQ(rig.body->Name(), "Dead");
  EXPECT_EQ(rig.cam->Name(), "Dead");
  EXPECT_EQ(rig.pickText->text, "");
  EXPECT_TRUE(rig.dieUI->ActiveSelf());
  EXPECT_FALSE(pause->Enabled());
  EXPECT_TRUE(Cursor::Visible());
  EXPECT_FALSE(Cursor::Locked());
  EXPECT_FALSE(rig.walker->Enabled());
  EXPECT_TRUE(rig.hands->GetBool("Holester"));
  EXPECT_NE(rig.dieText->text, "");
  rig.Step(1);
  EXPECT_EQ(rig.hpText->text, "Health:0%");

  const std::string line = rig.dieText->text;
  // Both messages reach a player who is already dead. The repeated checks make sure that health
  // stays 0 and that the line drawn at death is not drawn again.
  rig.Send("Hit", 20);
  rig.Send("Heal", 20);
  rig.Step(2);
  EXPECT_EQ(rig.ca->HP, 0) << "a dead player takes no damage and no health";
  EXPECT_EQ(rig.Played("oof"), 1) << "no hurt sound after death";
  EXPECT_EQ(rig.damage->TriggerCount("Oof"), 1);
  EXPECT_EQ(rig.Played("health"), 1) << "the pick-up sound still plays";
  EXPECT_EQ(rig.dieText->text, line) << "the death sequence runs once";
}

// A dead player gains nothing, whatever the amount: the caps must not lift health or reserve.
TEST(CameraAttackVitals, ExtremeValuesSaturateInsteadOfOverflowing) {
  // 100 - INT_MIN does not fit an int, so health stops at INT_MAX; the cap of 100 belongs to Heal
  // and not to Hit. 100 + INT_MAX is cut to 100 and 10 + INT_MAX to 1000. INT_MIN + 10 does fit
  // and is kept exactly.
  const struct {
    const char* message;
    int amount;
    int hp, reserve;  // expected after one message at 100 health, 10 in reserve
  } cases[] = {{"Hit", INT_MIN, INT_MAX, 10},
               {"Heal", INT_MAX, 100, 10},
               {"Resupply", INT_MAX, 100, 1000},
               {"Resupply", INT_MIN, 100, INT_MIN + 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.message) + " " + std::to_string(c.amount));
    PlayerRig rig;
    rig.Step(1);
    rig.ca->HP = 100;
    rig.ca->AmmoInventory = 10;
    rig.Send(c.message, c.amount);
    EXPECT_EQ(rig.ca->HP, c.hp);
    EXPECT_EQ(rig.ca->AmmoInventory, c.reserve);
  }
}

TEST(CameraAttackVitals, ADeadPlayerGainsNoHealthAndNoReserve) {
  const struct {
    // Each message comes once with a small amount and once with one beyond its cap, since a cap
    // applied without looking at Dead could set health to 100 or the reserve to 1000.
    const char* message;
    int amount;
  } cases[] = {{"Heal", 20}, {"Heal", 200}, {"Resupply", 10}, {"Resupply", 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.message) + " " + std::to_string(c.amount));
    PlayerRig rig;
    rig.Step(1);
    rig.ca->AmmoInventory = 4;
    // The gun keeps its full magazine, so no reload draws on the reserve and the 4 set above can
    // be compared after death.
    rig.Send("Hit", 200);
    rig.Step(2);
    ASSERT_TRUE(rig.ca->Dead);
    rig.Send(c.message, c.amount);
    rig.Step(1);
    EXPECT_EQ(rig.ca->HP, 0);
    EXPECT_EQ(rig.ca->AmmoInventory, 4);
    EXPECT_EQ(rig.Played(std::string(c.message) == "Heal" ? "health" : "ammo"), 1) << "the pick-up sound still plays";
  }
}

TEST(CameraAttackVitals, DeathPicksEachOfTheElevenLines) {
  const std::set<std::string> lines = {
      "Being alive isn't easy...", "Good Night", "Sleep well, in fact, Don't wake up", "No one remembers you...",
      "Yeah you just died bro", "HP = 0;", "You didn't make it", "No way!", "Apparently you are dead.",
      "There are no doctors here.", "This ending was bad.",
  };
  std::set<std::string> seen;
  // Each rig draws one line from its own seed. With eleven lines and an even draw, 150 seeds make
  // a missing line very unlikely.
  for (unsigned long long seed = 1; seed <= 150; ++seed) {
    RigOptions o;
    o.seed = seed;
    PlayerRig rig(o);
    // Health is set directly, without a Hit: the frame's own check for health at 0 starts the
    // death sequence, whatever brought it there.
    rig.ca->HP = 0;
    rig.Step(1);
    ASSERT_TRUE(lines.count(rig.dieText->text)) << "\"" << rig.dieText->text << "\"";
    seen.insert(rig.dieText->text);
  }
  // The assertion in the loop already rejects unknown lines, so this comparison can fail only when
  // one of the eleven was not drawn.
  EXPECT_EQ(seen, lines);
}

TEST(CameraAttackVitals, OnlyReleasingSubmitWhileDeadRestarts) {
  PlayerRig rig;
  rig.Step(1);
  rig.fx->Input().Press("Submit");
  rig.Step(1);
  rig.fx->Input().Release("Submit");
  rig.Step(1);
  EXPECT_EQ(rig.fx->World().PendingScene(), "") << "alive: Submit does nothing";

  // 100 - 100 is exactly 0, which already counts as dead. Submit goes down before the same Step,
  // so the press belongs to the frame of death and its later release counts.
  rig.Send("Hit", 100);
  rig.fx->Input().Press("Submit");
  rig.Step(1);
  EXPECT_TRUE(rig.ca->Dead);
  rig.Step(5);
  EXPECT_EQ(rig.fx->World().PendingScene(), "") << "pressing or holding does not restart";
  rig.fx->Input().Release("Submit");
  rig.Step(1);
  EXPECT_EQ(rig.fx->World().PendingScene(), "Room3");
}

// A Script with a panel over the play, as the player's Script sees it through the seam.
class StandingPanel : public Script, public PanelOwner {
  ZK_SCRIPT(StandingPanel)
 public:
  bool showing = false;
  bool PanelShowing() const override { return showing; }
};

TEST(CameraAttackVitals, EnterOnTheDeathPanelWaitsWhileAnotherPanelShows) {
  const struct {
    const char* name;
    bool showing, ownerActive, restarts;
  } cases[] = {
      {"no panel shows", false, true, true},
      {"a panel shows", true, true, false},
      {"the panel's owner is switched off", true, false, true},
  };
  for (const auto& c : cases) {
    PlayerRig rig;
    SceneObject* owner = rig.fx->Object("Panel Owner");
    rig.fx->Add<StandingPanel>(owner)->showing = c.showing;
    // The panel goes on reporting that it shows, yet a switched-off owner must not hold back the
    // restart. That is why the third row restarts and the second does not.
    owner->SetActive(c.ownerActive);
    rig.Send("Hit", 100);
    rig.Step(1);
    ASSERT_TRUE(rig.ca->Dead) << c.name;
    rig.fx->Input().Press("Submit");
    rig.Step(1);
    rig.fx->Input().Release("Submit");
    rig.Step(1);
    EXPECT_EQ(rig.fx->World().PendingScene(), c.restarts ? "Room3" : "") << c.name;
  }
}

// The pad's A both jumps and confirms: held for a jump when the player dies (thrown by the boss,
// struck in the air), its release must not restart the round behind the death panel's back.
TEST(CameraAttackVitals, OnlyAPressMadeOnTheDeathPanelRestartsOnItsRelease) {
  struct Case {
    const char* what;
    // Negative values mean a press before the hit. The loop starts at -4, so a press at -3 still
    // has one alive frame ahead of it.
    int pressFrame;    // frames after the killing hit's frame (0 = the frame of death)
    int releaseFrame;
    bool restarts;
  };
  const Case cases[] = {
      {"held from before the death, released after it", -3, 4, false},
      {"held from before, released in the frame of death", -3, 0, false},
      {"pressed in the frame of death, released after", 0, 2, true},
      {"pressed and released on the panel", 3, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerRig rig;
    rig.Step(5);
    // Messages and input come before the Step of the same number, so frame f already sees them. In
    // the first row the press is at -3, the hit at 0 and the release at 4: the player is dead by
    // then, but the press was made alive and nothing restarts.
    for (int f = -4; f <= 6; ++f) {
      if (f == 0) rig.Send("Hit", 100);
      if (f == c.pressFrame) rig.fx->Input().Press("Submit");
      if (f == c.releaseFrame) rig.fx->Input().Release("Submit");
      rig.Step(1);
      EXPECT_EQ(rig.ca->Dead, f >= 0);
    }
    EXPECT_EQ(rig.fx->World().PendingScene(), c.restarts ? "Room3" : "");
  }
}

TEST(CameraAttackVitals, EndlessHealthKeepsHealthButStillFlashes) {
  const struct {
    // The first row leaves EndlessHP unset, which must act like a switch that is off: 100 - 30 =
    // 70. Only a toggle that is present and on keeps 100, while sound and flash come in all three
    // rows.
    bool present, on;
    int expected;
  } cases[] = {{false, false, 70}, {true, false, 70}, {true, true, 100}};
  for (const auto& c : cases) {
    PlayerRig rig;
    if (c.present) {
      auto* t = rig.fx->Add<Toggle>(rig.fx->Object("EndlessHP"));
      t->isOn = c.on;
      rig.ca->EndlessHP = t;
    }
    rig.Step(1);
    rig.Send("Hit", 30);
    EXPECT_EQ(rig.ca->HP, c.expected);
    EXPECT_EQ(rig.Played("oof"), 1);
    EXPECT_EQ(rig.damage->TriggerCount("Oof"), 1);
  }
}

TEST(CameraAttackVitals, ReloadByRequestRefillsAtOnceOrDoesNothing) {
  const struct {
    // A reload moves the smaller of the free room and the reserve. With 3 rounds and 20 in reserve
    // it moves 7, leaving 10 and 13; with 3 and 4 it moves only 4, leaving 7 and 0.
    int ammo, reserve;
    bool reloads;
    int ammoAfter, reserveAfter;
  } cases[] = {
      {3, 20, true, 10, 13}, {3, 4, true, 7, 0}, {0, 5, true, 5, 0}, {9, 1000, true, 10, 999},
      {10, 20, false, 10, 20},  // full magazine
      {4, 0, false, 4, 0},      // empty reserve
  };
  for (const auto& c : cases) {
    PlayerRig rig;
    rig.Step(1);
    rig.ca->ammo = c.ammo;
    rig.ca->AmmoInventory = c.reserve;
    // The icons are cleared by hand so that the count shows who drew them: a reload lights one per
    // round, and a refused request leaves them at 0.
    for (SceneObject* i : rig.icons) i->SetActive(false);
    rig.ca->GetGun = false;  // keeps the forced reload of an empty magazine out of this case
    rig.fx->Input().Press("Reload");
    rig.Step(1);
    EXPECT_EQ(rig.ca->ammo, c.ammoAfter) << c.ammo << "|" << c.reserve;
    EXPECT_EQ(rig.ca->AmmoInventory, c.reserveAfter) << c.ammo << "|" << c.reserve;
    EXPECT_EQ(rig.ca->Waiting, c.reloads) << "the reload costs time only when it happens";
    EXPECT_EQ(rig.hands->TriggerCount("GunReload"), c.reloads ? 1 : 0);
    EXPECT_EQ(rig.IconsShown(), c.reloads ? c.ammoAfter : 0);
    if (c.reloads) {
      rig.StepSeconds(3.3);
      EXPECT_TRUE(rig.ca->Waiting);
      rig.StepSeconds(0.2);
      EXPECT_FALSE(rig.ca->Waiting) << "3.4 s";
    }
  }
}

TEST(CameraAttackVitals, InspectDrawsFromTheFirstFourWithTheGunAndFromTheWholeListBareHanded) {
  const struct {
    bool armed;
    const char* trigger;
    double busy;
    bool reachesPastFour;
  } cases[] = {{true, "GunInspect", 3.4, false}, {false, "HandInspect", 3.0, true}};
  for (const auto& c : cases) {
    // Collected over all seeds of a row. With the gun one clip beyond the first four would fail
    // the check, while bare hands need only one such clip to pass it.
    bool pastFour = false;
    for (unsigned long long seed = 1; seed <= 40; ++seed) {
      RigOptions o;
      o.seed = seed;
      // Eight clips give the list entries 4 to 7, which the armed draw must leave alone. With four
      // or fewer the two rows could not be told apart.
      o.clipsPerList = 8;
      PlayerRig rig(o);
      if (!c.armed) rig.ca->Starting = true;
      rig.Step(1);
      rig.fx->Input().Press("Inspect");
      rig.Step(1);
      ASSERT_EQ(rig.hands->TriggerCount(c.trigger), 1);
      ASSERT_EQ(rig.Played("inspect"), 1);
      for (const auto& p : rig.fx->Audio().plays)
        for (int i = 4; i < 8; ++i) pastFour |= p.clip.path == "sounds/inspect_" + std::to_string(i) + ".wav";
      if (seed == 1) {
        // For the gun this checks at 3.3 s and 3.5 s around 3.4, for bare hands at 2.9 s and 3.1 s
        // around 3.0. The time does not hang on the clip, so one seed is enough.
        rig.StepSeconds(c.busy - 0.1);
        EXPECT_TRUE(rig.ca->Waiting) << c.trigger;
        rig.StepSeconds(0.2);
        EXPECT_FALSE(rig.ca->Waiting) << c.trigger;
      }
    }
    EXPECT_EQ(pastFour, c.reachesPastFour) << c.trigger;
  }
}

TEST(CameraAttackVitals, TouchButtonsHoldTheirRequestForOneFrameAndButtonsAreIgnored) {
  RigOptions o;
  o.platform = RuntimePlatform::Android;
  PlayerRig rig(o);
  rig.Step(1);
  EXPECT_TRUE(rig.ca->touchInput);
  rig.fx->Input().Press("Inspect");
  rig.Step(1);
  EXPECT_EQ(rig.hands->TriggerCount("GunInspect"), 0) << "buttons do nothing under touch controls";

  InvokeOperation(*rig.ca, "HoldDownThisInputForAFrame", OpArg{std::string("jump")});
  EXPECT_FALSE(rig.ca->shoot || rig.ca->inspect || rig.ca->reload) << "an unknown name sets nothing";
  // The request is only a flag until the next Step, which acts on it and then clears it. Setting
  // it between frames is what gives it exactly one frame.
  InvokeOperation(*rig.ca, "HoldDownThisInputForAFrame", OpArg{std::string("inspect")});
  EXPECT_TRUE(rig.ca->inspect);
  rig.Step(1);
  EXPECT_EQ(rig.hands->TriggerCount("GunInspect"), 1);
  EXPECT_FALSE(rig.ca->inspect) << "cleared at the end of the frame";
  // This outlasts the 3.4 s that an inspection keeps the hands busy, so a flag left set, or the
  // button still held down, would have had time to start a second one.
  rig.StepSeconds(3.5);
  EXPECT_EQ(rig.hands->TriggerCount("GunInspect"), 1);
}

TEST(CameraAttackVitals, HoldingShootFiresOnlyOnTheFrameItGoesDown) {
  PlayerRig rig;
  rig.Step(1);
  rig.fx->Input().Press("Shoot");
  rig.StepSeconds(2);
  EXPECT_EQ(rig.hands->TriggerCount("GunShoot"), 1);
  EXPECT_EQ(rig.Played("shoot"), 1);
}

// Scenes that give fewer icons or clips than the game expects, or none of the optional parts.
TEST(CameraAttackVitals, ShortListsAndMissingPartsAreSkippedWithoutACrash) {
  const struct {
    int icons, clips;
    bool audio;
  } cases[] = {{3, 1, true}, {0, 0, true}, {10, 2, false}};
  for (const auto& c : cases) {
    RigOptions o;
    o.icons = c.icons;
    o.clipsPerList = c.clips;
    PlayerRig rig(o);
    if (!c.audio) rig.fx->World().RemoveComponent(rig.cam->GetComponent<AudioSource>());
    rig.Step(1);
    EXPECT_EQ(rig.IconsShown(), c.icons);
    // Two rounds leave room for eight, and the reserve of 10 covers them, so the magazine must
    // read 10 even where there are only three icons, or none, to show it.
    rig.ca->ammo = 2;
    rig.fx->Input().Press("Reload");
    rig.Step(1);
    rig.fx->Input().Release("Reload");
    EXPECT_EQ(rig.ca->ammo, 10);
    // The reload keeps the player busy for 3.4 s. An inspection asked for sooner would be refused,
    // and the trigger count below would stay 0.
    rig.StepSeconds(3.5);
    rig.fx->Input().Press("Inspect");
    rig.Send("Hit", 10);
    rig.Step(1);
    // A sound needs both an audio source and at least one clip in the list. The animation trigger
    // depends on neither, so GunInspect is expected in every row.
    const int expectedOof = c.audio && c.clips > 0 ? 1 : 0;
    EXPECT_EQ(rig.Played("oof"), expectedOof);
    EXPECT_EQ(rig.Played("reload"), expectedOof);
    EXPECT_EQ(rig.Played("inspect"), expectedOof);
    EXPECT_EQ(rig.hands->TriggerCount("GunInspect"), 1);
  }

  // A camera with nothing but the Script: it plays, dies and restarts.
  test::Fixture fx;
  SceneObject* cam = fx.Object("Camera", nullptr, {0, 1.6f, 0});
  cam->SetTag("MainCamera");
  auto* ca = fx.Add<CameraAttack>(cam);
  ca->ThisScene = "Room2";
  fx.Step(1);
  SendNamedMessage(cam, "Heal", 20);
  SendNamedMessage(cam, "Resupply", 10);
  SendNamedMessage(cam, "HasAGun");
  // The heal before it stops at 100, so 200 damage is enough to kill. Submit is then pressed for
  // the frame of death, and its release leads to the scene named in ThisScene.
  SendNamedMessage(cam, "Hit", 200);
  fx.Input().Press("Submit");
  fx.Step(1);
  EXPECT_TRUE(ca->Dead);
  EXPECT_EQ(cam->Name(), "Dead");
  fx.Input().Release("Submit");
  fx.Step(1);
  EXPECT_EQ(fx.World().PendingScene(), "Room2");
}

TEST(CameraAttackVitals, FieldsBindFromASceneDescription) {
  test::Fixture fx;
  // References are written as object names, and the loader has to find the object or the component
  // of the field's type. The two listed images start inactive, so seeing them active after the
  // Step proves that the list was bound.
  fx.Build(nlohmann::json::parse(R"({"objects": [
    {"name": "FPSController", "tag": "Player", "components": [{"type": "FirstPersonController", "gravity": 0}]},
    {"name": "HP", "components": [{"type": "Text"}]},
    {"name": "Endless", "components": [{"type": "Toggle", "isOn": true}]},
    {"name": "B0", "active": false}, {"name": "B1", "active": false},
    {"name": "Camera", "tag": "MainCamera", "position": [0, 1.6, 0], "components": [
      {"type": "CameraAttack", "Player": "FPSController", "ThisScene": "ScoreMode", "HPText": "HP",
       "EndlessHP": "Endless", "AmmoImages": ["B0", "B1"], "Starting": false, "PlayerControl": "FPSController",
       "OofSound": ["sounds/oof_1.wav"], "Shootables": ["Default"]},
      {"type": "AudioSource"}]}]})"));
  auto* ca = FindWithTag("MainCamera")->GetComponent<CameraAttack>();
  ASSERT_NE(ca, nullptr);
  fx.Step(1);
  SendNamedMessage(FindWithTag("MainCamera"), "Hit", 40);
  fx.Step(1);
  EXPECT_EQ(ca->HP, 100) << "the endless switch of the scene is on";
  EXPECT_EQ(FindByName("HP")->GetComponent<Text>()->text, "Health:100%");
  EXPECT_TRUE(FindByName("B0")->ActiveSelf());
  EXPECT_TRUE(FindByName("B1")->ActiveSelf());
  EXPECT_EQ(fx.Audio().CountOf("sounds/oof_1.wav"), 1);
  // Switching the bound toggle off must take effect on the next hit, so the 100 damage below
  // kills, where the 40 before it cost nothing.
  FindByName("Endless")->GetComponent<Toggle>()->isOn = false;
  SendNamedMessage(FindWithTag("MainCamera"), "Hit", 100);
  fx.Step(1);
  EXPECT_EQ(FindByName("FPSController"), nullptr) << "renamed";
  // Body and camera are both named "Dead" now, and only the body has a FirstPersonController. The
  // lookup has to return the body, which the scene lists ahead of the camera.
  EXPECT_FALSE(FindByName("Dead")->GetComponent<FirstPersonController>()->Enabled());
}

}  // namespace
}  // namespace zk
