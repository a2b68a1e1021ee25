// The news panel of the menus: a scrolling highlight, the news with its link, the date of the
// latest update, the latest version beside this one and a picture, all from seven remote
// documents; the panel removes itself when one of them cannot be fetched.
#pragma once

#include <string>

#include "platform/platform.h"

namespace zk {

class Kestra_Hook : public Script {
  ZK_SCRIPT(Kestra_Hook)
 public:
  // Per-scene.
  Ref<Animator> myAnimator;        // shows and hides the panel; boolean "show"
  Ref<SceneObject> loadingPanel;   // shown while a link is being opened
  Ref<Text> Highlight;             // the scrolling line
  Ref<Text> News;
  Ref<Text> NewsLinkTitle;
  Ref<Text> LatestUpdateDate;
  Ref<Text> LatestVersion;
  Ref<Text> ThisVersion;
  Ref<RawImage> NewsPic;

  // Run-time.
  bool show = false;               // sent to "show" at the next swap
  std::string link;                // the news link, as received
  Vec3 TextPos{0, -25, 0};         // the highlight's local position (reference pixels)

  void Start() override;
  void LateUpdate() override;
  void Describe(Describer& d) override;

  void SwapHide();
  void LoadLink();
  // `address` is an address or the name of a configured setting ("siteAddress").
  void LoadURL(const std::string& address);

  Routine Fetch();
};

}  // namespace zk
