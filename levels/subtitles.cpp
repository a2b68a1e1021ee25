// Subtitles.
#include "levels/subtitles.h"

#include "vocabulary/stored_keys.h"

namespace zk {

ZK_REGISTER_SCRIPT(Subtitles)

void Subtitles::Describe(Describer& d) {
  d.PerScene("Dialogue", Dialogue);
  d.PerScene("DialogueAnimator", DialogueAnimator);
  d.PerScene("Video", Video);
  d.PerScene("VideoPlayer", VideoPlayer);
  d.PerScene("Subtitle", Subtitle);
  d.PerScene("Wait", Wait);
  d.Runtime("Waiting", Waiting);
  d.Runtime("i", i);
  d.Runtime("done", done);
  d.Runtime("CanShowSubtitle", CanShowSubtitle);
}

void Subtitles::Start() {
  if (SettingsStore::GetInt(stored::kSubOFF) == 1) {
    CanShowSubtitle = false;
    return;
  }
  if (DialogueAnimator) DialogueAnimator->SetTrigger("Show");
}

void Subtitles::Update() {
  const int count = static_cast<int>(Wait.size());
  if (!Waiting && i < count && CanShowSubtitle) {
    if (DialogueAnimator) DialogueAnimator->SetTrigger("Next");
    // A list of lines shorter than its waits shows an empty line rather than reading past it.
    const std::size_t at = static_cast<std::size_t>(i);
    if (Dialogue) Dialogue->text = at < Subtitle.size() ? Subtitle[at] : std::string();
    StartRoutine(WaitIE(Wait[at]));
    ++i;
  }
  // In the very frame the last line goes up: the last wait delays nothing.
  if (i == count && CanShowSubtitle) {
    if (!done) {
      if (DialogueAnimator) DialogueAnimator->SetTrigger("Hide");
      done = true;
    }
    if (Video) {
      if (VideoPlayer) VideoPlayer->SetEnabled(false);
      Object().SetActive(false);  // ends this Script and its Routines
    }
  }
}

Routine Subtitles::WaitIE(int seconds) { return HoldFlag(Waiting, WaitRealSeconds(seconds)); }

}  // namespace zk
