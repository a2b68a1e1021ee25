// Titles and descriptions of the trophies; ids and keys come from the game's trophy table.
#include "service/core/catalogue.h"

#include "vocabulary/trophies.h"

namespace zk::service {

namespace {
// Joins the game's trophy table with the display texts here, matched by key, into one fixed array
// of 19 entries. Build runs once, on the first call of Catalogue, and FindTrophy then searches
// that same array by service id. The entries keep the order of the trophy table, not that of the
// texts.
struct Text {
  const char* key;
  const char* title;
  const char* description;
};

// Each key must equal a table key character for character, case included; a text that matches none
// is silently left out.
constexpr std::array<Text, 19> kTexts = {{
    {"DontCommandMe", "Don't Command Me", "Look around in the tutorial room before taking a single step."},
    {"RobotKiller", "Robot Killer", "Land a power punch on the training robot."},
    {"SCREENBreaker", "Screen Breaker", "Hit the big screen in the key room."},
    {"YeahNoJump", "Yeah, No Jump", "Let go of the jump key in the tutorial room."},
    {"Ignored", "Ignored", "Leave a room with all sixteen of its ads still standing."},
    {"AsSeenOnTV", "As Seen On TV", "Leave a room with every ad in it gone."},
    {"JustLikeReality", "Just Like Reality", "Lie dead in the download room for ten frames."},
    {"StrongButStupid", "Strong But Stupid", "Stay locked in the hall for 110 seconds."},
    {"FckOff", "Get Off Me", "Be thrown aside by the boss five times before the fight."},
    {"ButtonShot", "Button Shot", "Hit the close buttons of ads five times."},
    {"BareHands", "Bare Hands", "Finish an ad with a plain punch."},
    {"ADProof", "Ad Proof", "Reach the party door with all eleven health kits left."},
    {"WorseThanPotato", "Worse Than A Potato", "End the streamer show dead with a negative score."},
    {"BriskoPlayer", "Sharpshooter", "Take down a Quirbo creature with gun barrels."},
    {"LazyDev", "Lazy Developer", "Find the hidden corner of the streamer show."},
    {"ExplodingHeadSyndrome", "Exploding Head Syndrome", "Stay in the main menu for a whole minute."},
    {"Quirbo", "Quirbo Master", "End the streamer show with more than 699999 points."},
    {"OldFashion", "Old Fashioned", "Run out of every bullet, in the gun and in the pocket."},
    {"Stupid", "Too Eager", "Walk into the show's door before it opens."},
}};

std::array<CatalogueEntry, 19> Build() {
  std::array<CatalogueEntry, 19> out{};
  // The same i indexes out, so the table may hold at most 19 trophies.
  for (std::size_t i = 0; i < trophies::kTable.size(); ++i) {
    const trophies::Trophy& t = trophies::kTable[i];
    // Fallback for a trophy without a text: its key serves as the title and the description is
    // empty.
    out[i] = {t.serviceId, t.key, t.key, ""};
    for (const Text& text : kTexts) {
      if (std::string_view(text.key) == t.key) {
        out[i].title = text.title;
        out[i].description = text.description;
      }
    }
  }
  return out;
}
}  // namespace

const std::array<CatalogueEntry, 19>& Catalogue() {
  // A local static is initialised once even when threads race to the first call.
  static const std::array<CatalogueEntry, 19> catalogue = Build();
  return catalogue;
}

// The result points into the static array, so callers must not free it, and must expect null for
// an unknown id.
const CatalogueEntry* FindTrophy(int id) {
  for (const CatalogueEntry& e : Catalogue())
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace zk::service
