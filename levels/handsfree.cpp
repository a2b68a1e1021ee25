// The tutorial's hands-free microphone.
#include "levels/handsfree.h"

#include "vocabulary/names.h"

namespace zk {

ZK_REGISTER_SCRIPT(Handsfree)

void Handsfree::Describe(Describer& d) {
  d.PerScene("Parent", Parent);
  d.PerScene("DialogueText", DialogueText);
  d.Op(names::kAction, &Handsfree::ACTION);
}

void Handsfree::ACTION() {
  SendNamedMessage(Parent, names::kEnded);
  Destroy(&Object());  // at the end of the frame
  if (DialogueText)
    DialogueText->text = "*Taps the mic awkwardly* Hello? Do you hear me? Ok, now. Head to the next room...";
}

}  // namespace zk
