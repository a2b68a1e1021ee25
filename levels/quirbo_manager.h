// The streamer show's level controller: the door, the score with its flashes of praise, the
// streamer's voice and subtitle, the death with its angry commentary and the best score, and
// the spawner of Quirbo creatures.
#pragma once

#include <array>
#include <vector>

#include "levels/ad_spawner.h"
#include "levels/spawn_table.h"
#include "platform/platform.h"

namespace zk {

class QuirboManager : public Script {
  ZK_SCRIPT(QuirboManager)
 public:
  StreamerShowTable table;
  AdSpawner spawner{*this, table};
  // Per-scene.
  Ref<Text> AnimatedScoreText;               // greetings, praise words and points
  Ref<Animator> AnimatedScoreTextAnimator;   // trigger "Show" replays the flash
  Ref<SceneObject> Player;                   // the player's body
  Ref<Script> PlayerCode;                    // the player's Script; receives "Hit" when fallen out
  Ref<AudioSource> MyAudioSource;            // the door's sound
  Ref<AudioSource> MyVoice;                  // the streamer's voice
  Ref<Text> Subtitle;
  Ref<Animator> MyAnimator;                  // the room's door: triggers "Open", "Close"
  Ref<AudioSource> MusicPlayer;
  Ref<Text> ScoreText;
  std::vector<ClipRef> DyingHTML;            // the ten restart lines, in the order of kRestartLines
  Ref<VideoPlayer> commentary;               // the angry commentary; its object is shown or hidden
  // Run-time.
  int Score = 0;                             // may go negative
  bool opened = false;                       // the door has opened
  bool done = false;                         // the player is inside: the spawner's gate
  bool finished = false;                     // the death has been settled
  // How long a line of the streamer stays as the subtitle: time to read it, from its length.
  static double LineSeconds(const std::string& line) { return 2.5 + 0.06 * static_cast<double>(line.size()); }
  bool CanMusic = true;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void AddKey(int points);
  void SetAchievement(int index);
  void Describe(Describer& d) override;

  static const std::array<const char*, 8> kGreetings;
  static const std::array<const char*, 8> kPraise;
  static const std::array<const char*, 10> kRestartLines;
  static const char* const kFirstEntryLine;
  // What the streamer shouts in commentary n (n - 1 here), shown as the subtitle while it plays.
  static const std::array<const char*, 5> kCommentaryLines;
  // The commentary played at a death: "Angery_<n> (1).mp4" for n in 1 to 5.
  static std::string CommentaryFile(int n);
 private:
  // The line shown as the subtitle, and the game time at which it leaves the screen.
  void ShowLine(const std::string& line);
  std::string lineShown;
  double lineLeavesAt = 0;
};

}  // namespace zk
