// The three category tables of the level spawners, as rows over their own template fields.
#include "levels/spawn_table.h"

namespace zk {

// Maps a category draw to the row that tells which templates may spawn for it. Each constructor
// fills rows_ with inclusive draw ranges and pointers to the table's own fields, so a row shows
// whatever its field holds at the time of the lookup. Those pointers tie the rows to one object,
// which is why the base class forbids copying. RowOf goes through RowIndexOf, so the row and its
// position always agree.
const SpawnRow* SpawnTable::RowOf(int category) const {
  const int i = RowIndexOf(category);
  return i < 0 ? nullptr : &rows_[i];
}

int SpawnTable::RowIndexOf(int category) const {
  // The first match wins, both ends included: in the standard table draw 12 falls in 11 to 13 and
  // gives 6.
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (category >= rows_[i].first && category <= rows_[i].last) return static_cast<int>(i);
  // Reached by draws in a gap, such as 4 in the key room, and by draws outside the table.
  return -1;
}

// The rows must keep the order of the Row enum, since RowIndexOf returns their position.
StandardTable::StandardTable() : SpawnTable(14, true) {
  // Real kits always take their first entry (no element draw); the others draw in a fixed
  // range, not over the list's length.
  rows_ = {
      {0, 0, "RealHealthKits", &RealHealthKits, nullptr, 0},
      {1, 2, "RealAmmoKits", &RealAmmoKits, nullptr, 0},
      {3, 4, "NetAds", &NetAds, nullptr, 4},
      {5, 6, "FakeHealthKits", &FakeHealthKits, nullptr, 2},
      {7, 8, "FakeAmmoKits", &FakeAmmoKits, nullptr, 2},
      {9, 10, "FakeDownloadButtons", &FakeDownloadButtons, nullptr, 12},
      {11, 13, "TVAds", &TVAds, nullptr, 4},
  };
}

void StandardTable::Describe(Describer& d) {
  d.PerScene("RealHealthKits", RealHealthKits);
  d.PerScene("RealAmmoKits", RealAmmoKits);
  d.PerScene("NetAds", NetAds);
  d.PerScene("FakeHealthKits", FakeHealthKits);
  d.PerScene("FakeAmmoKits", FakeAmmoKits);
  d.PerScene("FakeDownloadButtons", FakeDownloadButtons);
  d.PerScene("TVAds", TVAds);
}

KeyRoomTable::KeyRoomTable() : SpawnTable(15, true) {
  // Draws 4, 6, 8 and 10 have no row: they spawn nothing (the pause still starts).
  rows_ = {
      {0, 2, "DownloadButton", &DownloadButton, nullptr, 4},
      {3, 3, "DownloadNowFakeBTN", nullptr, &DownloadNowFakeBTN, 0},
      {5, 5, "DownloadNowFakeTXT", nullptr, &DownloadNowFakeTXT, 0},
      {7, 7, "SecureDownloadFakeTXT", nullptr, &SecureDownloadFakeTXT, 0},
      {9, 9, "SecureDownloadFakeBTN", nullptr, &SecureDownloadFakeBTN, 0},
      {11, 11, "FastDownloadFakeBTN", nullptr, &FastDownloadFakeBTN, 0},
      {12, 12, "FastDownloadFakeTXT", nullptr, &FastDownloadFakeTXT, 0},
      {13, 13, "DownloadFakeBTN", nullptr, &DownloadFakeBTN, 0},
      {14, 14, "DownloadFakeTXT", nullptr, &DownloadFakeTXT, 0},
  };
}

void KeyRoomTable::Describe(Describer& d) {
  d.PerScene("DownloadButton", DownloadButton);
  d.PerScene("DownloadNowFakeBTN", DownloadNowFakeBTN);
  d.PerScene("DownloadNowFakeTXT", DownloadNowFakeTXT);
  d.PerScene("SecureDownloadFakeTXT", SecureDownloadFakeTXT);
  d.PerScene("SecureDownloadFakeBTN", SecureDownloadFakeBTN);
  d.PerScene("FastDownloadFakeBTN", FastDownloadFakeBTN);
  d.PerScene("FastDownloadFakeTXT", FastDownloadFakeTXT);
  d.PerScene("DownloadFakeBTN", DownloadFakeBTN);
  d.PerScene("DownloadFakeTXT", DownloadFakeTXT);
}

// A row covers one unbroken range, so Faces needs two rows around draw 1: positions 0 and 2 both
// mean Faces.
StreamerShowTable::StreamerShowTable() : SpawnTable(10, false) {
  rows_ = {
      {0, 0, "Faces", &Faces, nullptr, SpawnRow::kWholeList},
      {1, 1, "Masher", nullptr, &Masher, 0},
      {2, 9, "Faces", &Faces, nullptr, SpawnRow::kWholeList},
  };
}

// Faces is declared once, although two rows draw from it.
void StreamerShowTable::Describe(Describer& d) {
  d.PerScene("Faces", Faces);
  d.PerScene("Masher", Masher);
}

}  // namespace zk
