// The 19 trophies: stored key, service id and place in the menu's re-send list, the unlock
// procedure every unlocking Script calls, and the notice and log texts.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zk::trophies {

struct Trophy {
  const char* key;  // the stored key, also the trophy's only name in the game
  int serviceId;
  int syncOrder;    // position in the menu's re-send list, 0 = never sent again
};

// The trophies' stored keys, by name.
namespace keys {
inline constexpr const char* kDontCommandMe = "DontCommandMe";
inline constexpr const char* kRobotKiller = "RobotKiller";
inline constexpr const char* kSCREENBreaker = "SCREENBreaker";
inline constexpr const char* kYeahNoJump = "YeahNoJump";
inline constexpr const char* kIgnored = "Ignored";
inline constexpr const char* kAsSeenOnTV = "AsSeenOnTV";
inline constexpr const char* kJustLikeReality = "JustLikeReality";
inline constexpr const char* kStrongButStupid = "StrongButStupid";
inline constexpr const char* kFckOff = "FckOff";
inline constexpr const char* kButtonShot = "ButtonShot";
inline constexpr const char* kBareHands = "BareHands";
inline constexpr const char* kADProof = "ADProof";
inline constexpr const char* kWorseThanPotato = "WorseThanPotato";
inline constexpr const char* kBriskoPlayer = "BriskoPlayer";
inline constexpr const char* kLazyDev = "LazyDev";
inline constexpr const char* kExplodingHeadSyndrome = "ExplodingHeadSyndrome";
inline constexpr const char* kQuirbo = "Quirbo";
inline constexpr const char* kOldFashion = "OldFashion";
inline constexpr const char* kStupid = "Stupid";
}  // namespace keys

inline constexpr std::array<Trophy, 19> kTable = {{
    {keys::kDontCommandMe, 109957, 0},
    {keys::kRobotKiller, 109958, 0},
    {keys::kSCREENBreaker, 109959, 0},
    {keys::kYeahNoJump, 109960, 0},
    {keys::kIgnored, 109961, 0},
    {keys::kAsSeenOnTV, 109962, 0},
    {keys::kJustLikeReality, 109963, 0},
    {keys::kStrongButStupid, 109964, 0},
    {keys::kFckOff, 109965, 0},
    {keys::kButtonShot, 109966, 0},
    {keys::kBareHands, 109967, 0},
    {keys::kADProof, 109968, 0},
    {keys::kWorseThanPotato, 111193, 1},
    {keys::kBriskoPlayer, 111194, 6},
    {keys::kLazyDev, 111195, 2},
    {keys::kExplodingHeadSyndrome, 111196, 3},
    {keys::kQuirbo, 111197, 7},
    {keys::kOldFashion, 111198, 4},
    {keys::kStupid, 111199, 5},
}};

// Log lines and notices.
inline constexpr const char* kLogSuccess = "Success!";
inline constexpr const char* kLogFailure = "Something went wrong";
inline constexpr const char* kNoticeUploaded = "Your achievement has been uploaded successfully!";
inline constexpr const char* kNoticeSavedUntilSync = "You have unlocked a trophy! It's saved until you sync...";
inline constexpr const char* kNoticeUploadProblem = "There was a problem while uploading your achievement...";
// Queued first when a trophy is earned, followed by the trophy's title.
inline constexpr const char* kNoticeUnlockedPrefix = "Trophy unlocked: ";

// The trophy's name as the player reads it: its key in words ("Bare Hands").
std::string Title(const Trophy& trophy);
// The trophy of a stored key, or none.
const Trophy* Find(std::string_view key);
// The trophies of the re-send list, in its order.
std::vector<const Trophy*> SyncList();

// The standard procedure: nothing when the key reads 1; otherwise asks the service for the
// unlock with the standard callback and stores 1 at once, without waiting for the answer.
void Unlock(std::string_view key);
// For trophies whose sender already checked the key: asks and stores 1 without reading it.
void UnlockWithoutCheck(std::string_view key);
// The standard callback: the log line and the notice for the service's answer.
void StandardCallback(bool success);

}  // namespace zk::trophies
