// The tester area's controller.
#include "levels/area_51.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "vocabulary/names.h"
#include "vocabulary/stored_keys.h"

namespace zk {

// Runs a sandbox that alternates between editing and testing. While editing, the cursor is free
// and the spawner's gate is shut; Engage opens the gate through done, and ClearEveryone empties
// the container and shuts it again. LateUpdate copies the typed cap and pause into the spawner
// before stepping it, so a changed setting acts in the same frame. Beside this, a routine begun in
// Start asks for the session once, then registers the player or sends him off through Leave.
ZK_REGISTER_SCRIPT(Area_51)

namespace {
constexpr float kFallOutHeight = -14;  // world units
constexpr double kCheckDelay = 4;      // seconds of game time
constexpr const char* kTesterKey = "Area_51_Tester";

// Cuts blanks at both ends only: "  12 " has a = 2 and b = 3 and gives "12", while "1 2" keeps its
// inner space and later fails to parse.
std::string Trimmed(const std::string& text) {
  const std::size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const std::size_t b = text.find_last_not_of(" \t\r\n");
  return text.substr(a, b - a + 1);
}
}  // namespace

// The spawner keeps a reference to table, which is declared before it and so is built first and
// destroyed last. The final false fits LateUpdate, which overwrites the cap and the pause every
// frame.
Area_51::Area_51()
    : spawner(*this, table,
              {SpawnRules::Pause::OnlyAfterSpawn, [this](int category) { return CategoryOn(category); }, false}) {}

void Area_51::Describe(Describer& d) {
  spawner.Describe(d);
  d.PerScene("Player", Player);
  d.PerScene("LoadingPanel", LoadingPanel);
  d.PerScene("Subtitle", Subtitle);
  d.PerScene("ScoreText", ScoreText);
  d.PerScene("MaxNumberField", MaxNumberField);
  d.PerScene("WaitTimeField", WaitTimeField);
  d.PerScene("InfiniteHP", InfiniteHP);
  d.PerScene("DontMove", DontMove);
  d.PerScene("CanSpawnHP", CanSpawnHP);
  d.PerScene("CanSpawnAmmo", CanSpawnAmmo);
  d.PerScene("CanSpawnNet", CanSpawnNet);
  d.PerScene("CanSpawnFakeHP", CanSpawnFakeHP);
  d.PerScene("CanSpawnFakeAmmo", CanSpawnFakeAmmo);
  d.PerScene("CanSpawnDownload", CanSpawnDownload);
  d.PerScene("CanSpawnTV", CanSpawnTV);
  d.Runtime("Score", Score);
  d.Runtime("done", done);
  d.Op("Engage", &Area_51::Engage);
  d.Op("ClearEveryone", &Area_51::ClearEveryone);
  d.Op("Load", &Area_51::Load);
  d.Op(names::kAddKey, &Area_51::AddKey);
}

int Area_51::ParseInt(const std::string& text) {
  const std::string t = Trimmed(text);
  if (t.empty()) return 0;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  // The whole text must be a number in 32-bit range: "12" gives 12, while "12.5", "12a" and
  // "3000000000" give 0.
  if (*end != '\0' || errno == ERANGE || v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max())
    return 0;
  return static_cast<int>(v);
}

float Area_51::ParseNumber(const std::string& text) {
  const std::string t = Trimmed(text);
  if (t.empty()) return 0;
  // Plain decimal notation only: digits, one point, a sign, an exponent (no hex, no "inf").
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return 0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // "1e3" gives 1000. A lone "-" leaves end on the sign, and "1e39" is finite as a double but too
  // large for a float, so both give 0.
  if (*end != '\0' || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return 0;
  return static_cast<float>(v);
}

const char* Area_51::ContainerName(bool infiniteHP, bool dontMove) {
  // Both switches are tested first, since either single test below would also match that case.
  if (infiniteHP && dontMove) return "GOD DontMove";
  if (infiniteHP) return "GOD";
  if (dontMove) return "DontMove";
  return "ADS";
}

bool Area_51::CategoryOn(int category) const {
  // The order must match the table's rows, because the row index picks the switch. An unknown
  // category or an unset switch counts as off.
  const Ref<Toggle>* switches[] = {&CanSpawnHP,       &CanSpawnAmmo,     &CanSpawnNet, &CanSpawnFakeHP,
                                   &CanSpawnFakeAmmo, &CanSpawnDownload, &CanSpawnTV};
  const int row = table.RowIndexOf(category);
  if (row < 0 || row >= 7) return false;
  const Ref<Toggle>& s = *switches[row];
  return s && s->isOn;
}

void Area_51::Leave(const std::string& scene) {
  if (LoadingPanel) LoadingPanel->SetActive(true);
  LoadScene(scene);
}

void Area_51::Start() {
  if (Subtitle)
    Subtitle->text = "THIS TEST AREA IS FOR TESTERS ONLY. IF YOU ARE A NORMAL PLAYER; Then, how did you find it?? LOL";
  Cursor::SetLocked(false);
  Cursor::SetVisible(true);
  StartRoutine(TesterCheck());
}

Routine Area_51::TesterCheck() {
  co_await WaitSeconds(kCheckDelay);
  if (!GameService::InterfacePresent()) Leave("MainMenu");
  // The session is asked for in any case; its answer decides who stays.
  GameService::CheckSession(GuardedBy(*this, [this](std::optional<bool> answer) {
    // Any answer passes, a "no" included; only a missing one fails. Cheat mode must be on as well.
    if (answer.has_value() && SettingsStore::GetInt(stored::kCM) == 1) {
      App::Log("Registering Area 51 tester...");
      if (GameService::InterfacePresent()) GameService::Notify("SENDING YOUR ACCOUNT INFORMATION...");
      GameService::SetData(kTesterKey, SettingsStore::GetString(stored::kGJusername), true,
                           GuardedBy(*this, [this](bool success) {
                             if (success) {
                               App::Log("Data Sent!");
                               if (GameService::InterfacePresent())
                                 GameService::Notify(
                                     "Your are flagged as a cheater now :) You will be banned unless you are "
                                     "verified...");
                             } else {
                               App::Log("Data Not Sent!");
                               // A failed write also ends the stay, so only a registered player
                               // remains.
                               Leave("MainMenu");
                             }
                           }));
    } else {
      App::Log("Not Connected");
      Leave("MainMenu");
    }
  }));
}

void Area_51::LateUpdate() {
  if (Input::KeyDown("escape")) {
    // The first Escape ends a running test, and a second one leaves. Clearing shuts the gate
    // before Step runs below, so nothing spawns in that frame.
    if (done) ClearEveryone();
    else Leave("MainMenu");
  }
  // An empty or invalid field gives a cap of 0, which no live count is below, so nothing spawns.
  spawner.MaxNumber = MaxNumberField ? ParseInt(MaxNumberField->text) : 0;
  spawner.WaitTime = WaitTimeField ? ParseNumber(WaitTimeField->text) : 0;
  if (spawner.ADSParent)
    spawner.ADSParent->SetName(ContainerName(InfiniteHP && InfiniteHP->isOn, DontMove && DontMove->isOn));
  spawner.CountLive();
  if (Player && Player->Position().y < kFallOutHeight) Leave("Area_51");
  spawner.Step(done);
}

void Area_51::Engage() {
  if (ScoreText) ScoreText->text = "TEST STARTED";
  Cursor::SetLocked(true);
  Cursor::SetVisible(false);
  done = true;
}

void Area_51::ClearEveryone() {
  if (spawner.ADSParent) {
    // The list is taken before the first Destroy, so the loop does not walk the container while it
    // is being emptied.
    const ObjectList children = spawner.ADSParent->Children();
    for (SceneObject* child : children) Destroy(child);
  }
  Score = 0;
  if (ScoreText) ScoreText->text = "EDITING MODE";
  Cursor::SetLocked(false);
  Cursor::SetVisible(true);
  done = false;
}

void Area_51::Load(const std::string& level) { Leave(level); }

// The addition is done unsigned because signed overflow is undefined: 2147483647 plus 1 becomes
// -2147483648.
void Area_51::AddKey(int n) {
  // The sum wraps at 32 bits as the game's int does.
  Score = static_cast<int>(static_cast<std::uint32_t>(Score) + static_cast<std::uint32_t>(n));
  if (ScoreText) ScoreText->text = "Score: " + std::to_string(Score) + " points";
}

}  // namespace zk
