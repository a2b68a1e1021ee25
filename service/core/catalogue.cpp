// The service's trophy list: ids, keys, titles and descriptions, all from the game's trophy table.
#include "service/core/catalogue.h"

#include "vocabulary/trophies.h"

namespace zk::service {

namespace {
// The game's own catalogue, as the service lists it: the same names the notices use.
std::array<CatalogueEntry, 19> Build() {
  std::array<CatalogueEntry, 19> out{};
  for (std::size_t i = 0; i < trophies::kTable.size(); ++i) {
    const trophies::Trophy& t = trophies::kTable[i];
    out[i] = {t.serviceId, t.key, t.title, t.description};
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
