// The game's shared names: tags, object names and name parts, and message names.
#pragma once

namespace zk::names {

// Tags (each carried by at most one object of a scene).
inline constexpr const char* kMainCamera = "MainCamera";  // the player's camera; first Script CameraAttack
inline constexpr const char* kAITarget = "AITarget";      // where chasers walk to
inline constexpr const char* kManager = "MANAGER";        // the level controller's object (optional)
inline constexpr const char* kPlayerTag = "Player";       // the player's body

// Whole object names.
inline constexpr const char* kPlayerBody = "FPSController";  // the living player's body
inline constexpr const char* kDead = "Dead";                 // both player objects once dead
inline constexpr const char* kAdsContainer = "ADS";
inline constexpr const char* kGodDontMoveContainer = "GOD DontMove";

// Name parts (matched anywhere in a name, exact case).
inline constexpr const char* kGod = "GOD";
inline constexpr const char* kDontMove = "DontMove";
inline constexpr const char* kPlatform = "Platform";
inline constexpr const char* kNoTrace = "NOTRACE";
inline constexpr const char* kMovable = "MOVABLE";
inline constexpr const char* kCellBotPunch = "CellBot";  // the plain punch tests this spelling,
inline constexpr const char* kCellbotShot = "Cellbot";   // the shot this one

// Messages.
inline constexpr const char* kHit = "Hit";
inline constexpr const char* kHit2 = "Hit2";
inline constexpr const char* kHeal = "Heal";
inline constexpr const char* kResupply = "Resupply";
inline constexpr const char* kHasAGun = "HasAGun";
inline constexpr const char* kAddKey = "AddKey";
inline constexpr const char* kSetAchievement = "SetAchievement";
inline constexpr const char* kWalking = "Walking";
inline constexpr const char* kFight = "FIGHT";
inline constexpr const char* kEnded = "Ended";
inline constexpr const char* kAction = "ACTION";

}  // namespace zk::names
