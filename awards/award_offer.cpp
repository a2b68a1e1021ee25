// The award claim offered after a run: the best score may have just crossed a bound.
#include "awards/award_offer.h"

#include "awards/award_giver.h"
#include "vocabulary/stored_keys.h"

namespace zk {

ZK_REGISTER_SCRIPT(AwardOffer)

void AwardOffer::Describe(Describer& d) {
  d.PerScene("button", button);
  d.PerScene("panel", panel);
  d.Op("Open", &AwardOffer::Open);
}

void AwardOffer::Update() {
  // Every frame: the run's controller writes the new best in the frame of the death or later.
  const bool won = !AwardGiver::AwardsFor(SettingsStore::GetInt(stored::kHighScore)).empty();
  if (button && button->ActiveSelf() != won) button->SetActive(won);
}

void AwardOffer::Open() {
  if (panel) panel->GameEnd();
}

}  // namespace zk
