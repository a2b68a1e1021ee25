// What an ad and a loot ad share: the fields a scene gives both, the start that finds the
// player and reads the parent's flags, and the picture that faces the player and flips
// between its two images every second.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace zk {

class AdBody : public Script {
 public:
  // Per-scene (of these the Script changes only HP).
  bool Spawned = false;          // wakes at once instead of waiting for the player to come near
  bool DownloadButton = false;   // one battle cry at start instead of at the start of the chase
  int HP = 0;
  float Range = 0;               // wake distance, world units
  Ref<AudioSource> MyAudioSource;
  TemplateRef HitPrefab;
  TemplateRef DiePrefab;
  Ref<NavAgent> MyAgent;
  Ref<SceneObject> UI;           // the picture object, with a mesh renderer
  TextureRef UI1, UI2;
  std::vector<ClipRef> BattleCry;
  // Run-time.
  Ref<SceneObject> Player, Target;
  Ref<Script> ManagerCode;       // empty in a scene without a level controller
  Ref<SceneObject> HitPrefabTemp;
  Ref<Script> PlayerCode;
  Ref<MeshRenderer> UIMeshRenderer;
  bool NowUI1 = true, NowUI2 = false;
  bool played = false;
  bool Playerded = false;
  bool Far = true;
  bool GOD = false;
  bool DontMove = false;

  Routine ADUI1();
  Routine ADUI2();

 protected:
  // The shared fields, for the type's Describe.
  void DescribeBody(Describer& d);
  // "GOD" and "DontMove" from the parent's name, the player, its Script, the chase target, the
  // level controller and the picture's renderer.
  void StartBody();
  // The picture turned to the player, and its image flipped when a second is over.
  void ShowPicture();
};

}  // namespace zk
