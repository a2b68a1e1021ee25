// Opens and closes one panel of the scene for its buttons.
#include "menus/panel_switch.h"

namespace zk {

ZK_REGISTER_SCRIPT(PanelSwitch)

void PanelSwitch::Describe(Describer& d) {
  d.PerScene("Panel", Panel);
  d.Op("Show", &PanelSwitch::Show);
  d.Op("Hide", &PanelSwitch::Hide);
  d.Op("Toggle", &PanelSwitch::Toggle);
}

void PanelSwitch::Show() {
  if (Panel) Panel->SetActive(true);
}

void PanelSwitch::Hide() {
  if (Panel) Panel->SetActive(false);
}

void PanelSwitch::Toggle() {
  if (Panel) Panel->SetActive(!Panel->ActiveSelf());
}

}  // namespace zk
