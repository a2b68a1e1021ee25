// Showing and hiding a named panel.
#include "awards/panel_toggle.h"

namespace zk {

ZK_REGISTER_SCRIPT(PanelToggle)

void PanelToggle::Describe(Describer& d) {
  d.PerScene("Panel", Panel);
  d.Op("Show", &PanelToggle::Show);
  d.Op("Hide", &PanelToggle::Hide);
}

void PanelToggle::Show() {
  if (Panel) Panel->SetActive(true);
}

void PanelToggle::Hide() {
  if (Panel) Panel->SetActive(false);
}

}  // namespace zk
