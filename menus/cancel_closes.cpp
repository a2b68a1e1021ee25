// Cancel closes the topmost open panel of the menu.
#include "menus/cancel_closes.h"

namespace zk {

ZK_REGISTER_SCRIPT(CancelCloses)

void CancelCloses::Describe(Describer& d) {
  d.PerScene("Panels", Panels);
  d.PerScene("Answers", Answers);
}

void CancelCloses::Update() {
  // While a control waits for its key, Escape belongs to it.
  if (!(Input::ButtonUp("Cancel") || Input::KeyUp("escape")) || !Options::Rebinding().empty()) return;
  for (std::size_t i = 0; i < Panels.size() && i < Answers.size(); ++i) {
    if (!Panels[i] || !Panels[i]->ActiveInHierarchy()) continue;
    if (Answers[i].target) SendNamedMessage(Answers[i].target.Get(), Answers[i].operation, Answers[i].arg);
    return;
  }
}

}  // namespace zk
