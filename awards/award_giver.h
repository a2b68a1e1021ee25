// The award panel: the items a large best score wins for the maker's other game, and their
// claim on the maker's award server with that game's user name and password.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zk {

class AwardGiver : public Script, public PanelOwner {
  ZK_SCRIPT(AwardGiver)
 public:
  // Per-scene.
  Ref<SceneObject> endPanel;       // the award panel, shown by GameEnd
  Ref<Text> wonAwards;             // the list of won items
  Ref<Button> claim;               // made usable only when something was won
  Ref<SceneObject> errorPanel;
  Ref<Text> errorMessage;
  Ref<InputField> loginUsername;   // user name in the other game
  Ref<InputField> loginPassword;   // password in the other game (shown as dots)
  Ref<SceneObject> loadingPanel;   // busy screen
  Ref<Text> loadingState;          // text on the busy screen
  Ref<SceneObject> successPanel;

  // Run-time.
  std::uint8_t requestNumber = 0;             // claims let through by the request limit
  std::uint8_t maximumNumberOfRequests = 20;  // the request limit
  std::vector<std::string> allowedEnglishCharacters;  // one character each
  // The request of the latest attempt: held by that attempt only, so it is released whenever
  // the attempt ends; this reference empties then.
  std::weak_ptr<WebRequest> currentWebRequest;
  FormFields currentForm;                     // never shown or dumped: it carries the hash
  int retries = 0;                            // failed attempts in a row

  void Start() override;
  void Update() override;
  void Describe(Describer& d) override;

  void GameEnd();
  void ClaimAll();
  // The panel or one of its boxes stands on the screen.
  bool Showing() const;
  bool PanelShowing() const override { return Showing(); }

  // The claim: hash, form, POST, wait, then the reply; a failed request is tried again in the
  // same Routine after a pause.
  Routine Attempt();

  // The value of the form field "awards" for a best score (empty when nothing is won).
  static std::string AwardsFor(int highScore);

 private:
  void AppendAllowedCharacters();
  void ShowError(const std::string& text);
  bool Validate();
  void ActOnReply(const std::string& body);
  void ReportRequestError(const std::string& error);
  std::string Support() const;
  long long lastUpdateFrame_ = -2;
  int requestSerial_ = 0;  // counts requests made, for the dump (the form itself is never shown)
};

}  // namespace zk
