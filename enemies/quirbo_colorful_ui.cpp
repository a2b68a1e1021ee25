// The streamer show's flickering interface.
#include "enemies/quirbo_colorful_ui.h"

namespace zk {

ZK_REGISTER_SCRIPT(QuirboColorfulUI)

void QuirboColorfulUI::Describe(Describer& d) {
  d.PerScene("texts", texts);
  d.PerScene("images", images);
  d.PerScene("colors", colors);
  d.PerScene("waitTime", waitTime);
  d.Runtime("j", j);
}

void QuirboColorfulUI::Start() {
  if (colors.empty()) {
    // Nothing to draw from: the widgets keep the colours the scene gives them.
    App::Log("QuirboColorfulUI on \"" + Object().Name() + "\" has an empty palette (colors); nothing flickers");
    return;
  }
  StartRecolour();
}

Routine QuirboColorfulUI::Recolour() {
  const int n = static_cast<int>(colors.size());
  for (const Ref<Text>& t : texts) {
    j = Random::Range(0, n);
    if (t) t->color = colors[j];
  }
  for (const Ref<Image>& i : images) {
    j = Random::Range(0, n);
    if (i) i->color = colors[j];
  }
  co_await WaitSeconds(waitTime);
  StartRecolour();
}

}  // namespace zk
