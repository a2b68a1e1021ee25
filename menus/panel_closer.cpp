/*
 * Exposes one named operation that deactivates the Script's own object.
 */
#include "menus/panel_closer.h"

namespace zk {

ZK_REGISTER_SCRIPT(PanelCloser)

void PanelCloser::Describe(Describer& d) { d.Op("Close", &PanelCloser::Close); }

// Also ends Routines throughout the subtree.
void PanelCloser::Close() { Object().SetActive(false); }

}  // namespace zk
