// The web build's start-up gate: asks the version document whether this version may still be
// played, then loads the web menu, or shows the outdated-version or network-error panel.
#pragma once

#include <string>

#include "platform/platform.h"

namespace zk {

class StartingVersionCheck : public Script {
  ZK_SCRIPT(StartingVersionCheck)
 public:
  // Per-scene.
  std::string url;                   // the version document; empty: the configured "versionDocument"
  Ref<SceneObject> Loading;          // busy indicator while the document is fetched
  Ref<SceneObject> NetworkErrorPanel;
  Ref<Text> NetworkErrorText;        // receives the request's error text
  Ref<SceneObject> BadVersionPanel;
  Ref<SceneObject> LoadingPanel;     // shown before a scene change, a link or quitting

  void Start() override;
  void Describe(Describer& d) override;

  void Load();
  // `address` is an address or the name of a configured setting ("DownloadPageURL").
  void LoadURL(const std::string& address);
  void Exit();

  Routine Check();

  // The one answer that means yes: the UTF-8 byte-order mark and "True", nothing else.
  static bool IsYes(const std::string& body);
};

}  // namespace zk
