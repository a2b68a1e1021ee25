// The 19 trophies: stored key, service id and place in the menu's re-send list, the unlock
// procedure every unlocking Script calls, and the notice and log texts.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zk::trophies {

struct Trophy {
  const char* key;  // the stored key, how the game's code names the trophy
  int serviceId;
  int syncOrder;    // position in the menu's re-send list, 0 = never sent again
  const char* title;        // the trophy's name as the player reads it, in notices and lists
  const char* description;  // what earns it, as the trophy list says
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

// The one catalogue of the trophies: every notice and every trophy list takes its names here.
inline constexpr std::array<Trophy, 19> kTable = {{
    {keys::kDontCommandMe, 109957, 0, "Don't Command Me", "Look around in the tutorial room before taking a single step."},
    {keys::kRobotKiller, 109958, 0, "Robot Killer", "Land a power punch on the training robot."},
    {keys::kSCREENBreaker, 109959, 0, "Screen Breaker", "Hit the big screen in the key room."},
    {keys::kYeahNoJump, 109960, 0, "Yeah, No Jump", "Let go of the jump key in the tutorial room."},
    {keys::kIgnored, 109961, 0, "Ignored", "Leave a room with all sixteen of its ads still standing."},
    {keys::kAsSeenOnTV, 109962, 0, "As Seen On TV", "Leave a room with every ad in it gone."},
    {keys::kJustLikeReality, 109963, 0, "Just Like Reality", "Lie dead in the download room for ten frames."},
    {keys::kStrongButStupid, 109964, 0, "Strong But Stupid", "Stay locked in the hall for 110 seconds."},
    {keys::kFckOff, 109965, 0, "Get Off Me", "Be thrown aside by the boss five times before the fight."},
    {keys::kButtonShot, 109966, 0, "Button Shot", "Hit the close buttons of ads five times."},
    {keys::kBareHands, 109967, 0, "Bare Hands", "Finish an ad with a plain punch."},
    {keys::kADProof, 109968, 0, "Ad Proof", "Reach the party door with all eleven health kits left."},
    {keys::kWorseThanPotato, 111193, 1, "Worse Than A Potato", "End the streamer show dead with a negative score."},
    {keys::kBriskoPlayer, 111194, 6, "Sharpshooter", "Take down a Quirbo creature with gun barrels."},
    {keys::kLazyDev, 111195, 2, "Lazy Developer", "Find the hidden corner of the streamer show."},
    {keys::kExplodingHeadSyndrome, 111196, 3, "Exploding Head Syndrome", "Stay in the main menu for a whole minute."},
    {keys::kQuirbo, 111197, 7, "Quirbo Master", "End the streamer show with more than 699999 points."},
    {keys::kOldFashion, 111198, 4, "Old Fashioned", "Run out of every bullet, in the gun and in the pocket."},
    {keys::kStupid, 111199, 5, "Too Eager", "Walk into the show's door before it opens."},
}};

// Log lines and notices.
inline constexpr const char* kLogSuccess = "Success!";
inline constexpr const char* kLogFailure = "Something went wrong";
inline constexpr const char* kNoticeUploaded = "Your achievement has been uploaded successfully!";
inline constexpr const char* kNoticeSavedUntilSync = "You have unlocked a trophy! It's saved until you sync...";
inline constexpr const char* kNoticeUploadProblem = "There was a problem while uploading your achievement...";
// Queued first when a trophy is earned, followed by the trophy's title.
inline constexpr const char* kNoticeUnlockedPrefix = "Trophy unlocked: ";

// The trophy's name as the player reads it, from the catalogue.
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
