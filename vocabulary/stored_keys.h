// The keys of everything the game remembers between runs, what "Progress" means, and the
// two store operations of the main menu (new game, cheat mode).
#pragma once

#include <string>

namespace zk::stored {

// Settings and progress (ints unless marked otherwise; a missing key reads 0 or "").
inline constexpr const char* kHighScore = "HighScore";          // best score of the score modes, may be negative
inline constexpr const char* kProgress = "Progress";            // story position, see StorySceneForProgress
inline constexpr const char* kMusicOFF = "MusicOFF";            // 1 = music off, 0 = on
inline constexpr const char* kSubOFF = "SubOFF";                // 1 = subtitles off, 0 = on
inline constexpr const char* kHTMLFirstTime = "HTMLFirstTime";  // 0 = next streamer show is the first since a menu
inline constexpr const char* kCM = "CM";                        // 1 = cheat mode on
inline constexpr const char* kGJusername = "GJusername";        // text: the last signed-in service user

// Counters: they only grow.
inline constexpr const char* kButtonShots = "ButtonShots";            // hits on close buttons, all runs
inline constexpr const char* kDeadForDownloads = "DeadForDownloads";  // dead frames in the download room
inline constexpr const char* kThrown = "Thrown";                      // throws by the boss before the fight

// One int key per trophy (1 = earned on this device): the trophy table in trophies.h.

// The "Progress" value the story has reached when it is completed.
inline constexpr int kStoryCompleted = 8;

// The scene the story start loads for a stored "Progress": "Room1" for 0, 1 and any unknown
// value; "Room2" to "Room5", "Hall" and "BossFight" for 2 to 7; empty for 8 (the story is
// over and the menu offers a new game instead).
std::string StorySceneForProgress(int progress);

// A new game: "Progress" back to 0; scores, switches, counters and trophies are kept.
void NewGame();
// Cheat mode: "Progress" 0, both switches on, "CM" 1 (in that order); nothing is deleted.
void CheatMode();

}  // namespace zk::stored
