// The service's trophy catalogue: the game's 19 trophies with their ids, and the title and
// description the trophy window shows for each.
#pragma once

#include <array>
#include <string_view>

namespace zk::service {

struct CatalogueEntry {
  int id;                   // the service id the game unlocks
  const char* key;          // the game's stored key of the trophy
  const char* title;
  const char* description;
};

const std::array<CatalogueEntry, 19>& Catalogue();
// The entry of a service id, or none.
const CatalogueEntry* FindTrophy(int id);

}  // namespace zk::service
