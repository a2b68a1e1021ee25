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

inline constexpr std::array<Trophy, 19> kTable = {{
    {"DontCommandMe", 109957, 0},
    {"RobotKiller", 109958, 0},
    {"SCREENBreaker", 109959, 0},
    {"YeahNoJump", 109960, 0},
    {"Ignored", 109961, 0},
    {"AsSeenOnTV", 109962, 0},
    {"JustLikeReality", 109963, 0},
    {"StrongButStupid", 109964, 0},
    {"FckOff", 109965, 0},
    {"ButtonShot", 109966, 0},
    {"BareHands", 109967, 0},
    {"ADProof", 109968, 0},
    {"WorseThanPotato", 111193, 1},
    {"BriskoPlayer", 111194, 6},
    {"LazyDev", 111195, 2},
    {"ExplodingHeadSyndrome", 111196, 3},
    {"Quirbo", 111197, 7},
    {"OldFashion", 111198, 4},
    {"Stupid", 111199, 5},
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
