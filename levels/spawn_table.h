// What a level's spawner makes of a category draw: the standard, key-room and streamer-show tables.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace zk {

// One row of a table: the category draws it covers and where its template comes from.
struct SpawnRow {
  int first = 0, last = 0;                          // category draws covered, both included
  const char* field = "";                           // the field that holds the templates
  const std::vector<TemplateRef>* list = nullptr;   // a list of templates ...
  const TemplateRef* single = nullptr;              // ... or one template; neither: spawns nothing
  // The element draw for a list: in [0, range); 0 takes the first entry without a draw;
  // kWholeList draws over the list's own length.
  int range = 0;
  static constexpr int kWholeList = -1;
  // Entries the list must hold so that no draw falls outside it.
  int EntriesNeeded() const { return range > 0 ? range : 1; }
};

// A category table as data. The spawner draws the category in [0, Categories()) and looks up
// its row; a table keeps its template lists as its own fields, under the game's names.
class SpawnTable {
 public:
  virtual ~SpawnTable() = default;
  SpawnTable(const SpawnTable&) = delete;
  SpawnTable& operator=(const SpawnTable&) = delete;

  // Declares the template lists (per-scene fields) in the game's order.
  virtual void Describe(Describer& d) = 0;

  int Categories() const { return categories_; }
  // False where the controller keeps no `RandObj` (the streamer show).
  bool WritesRandObj() const { return writesRandObj_; }
  const std::vector<SpawnRow>& Rows() const { return rows_; }
  // The row of a category draw, or none when the draw spawns nothing.
  const SpawnRow* RowOf(int category) const;
  // The position of that row in Rows(), or -1: the tester area keys its switches on it.
  int RowIndexOf(int category) const;

 protected:
  SpawnTable(int categories, bool writesRandObj) : categories_(categories), writesRandObj_(writesRandObj) {}
  std::vector<SpawnRow> rows_;

 private:
  int categories_;
  bool writesRandObj_;
};

// Score mode, boss fight and tester area: 14 draws over kits, fakes and ads.
class StandardTable : public SpawnTable {
 public:
  StandardTable();
  std::vector<TemplateRef> RealHealthKits;
  std::vector<TemplateRef> RealAmmoKits;
  std::vector<TemplateRef> NetAds;
  std::vector<TemplateRef> FakeHealthKits;
  std::vector<TemplateRef> FakeAmmoKits;
  std::vector<TemplateRef> FakeDownloadButtons;
  std::vector<TemplateRef> TVAds;
  void Describe(Describer& d) override;
  // Row positions, in the order of the tester area's category switches.
  enum Row { kRealHealth, kRealAmmo, kNet, kFakeHealth, kFakeAmmo, kDownload, kTV };
};

// The key room: 15 draws over download fakes, four of which spawn nothing.
class KeyRoomTable : public SpawnTable {
 public:
  KeyRoomTable();
  std::vector<TemplateRef> DownloadButton;
  TemplateRef DownloadNowFakeBTN;
  TemplateRef DownloadNowFakeTXT;
  TemplateRef SecureDownloadFakeTXT;
  TemplateRef SecureDownloadFakeBTN;
  TemplateRef FastDownloadFakeBTN;
  TemplateRef FastDownloadFakeTXT;
  TemplateRef DownloadFakeBTN;
  TemplateRef DownloadFakeTXT;
  void Describe(Describer& d) override;
};

// The streamer show: 1 draw in 10 is the `Masher`, the rest one of the `Faces`.
class StreamerShowTable : public SpawnTable {
 public:
  StreamerShowTable();
  std::vector<TemplateRef> Faces;
  TemplateRef Masher;
  void Describe(Describer& d) override;
};

}  // namespace zk
