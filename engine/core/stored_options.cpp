// Options and controls: read once at start, written whole after every change.
#include "engine/core/stored_options.h"

#include <algorithm>
#include <cmath>

#include "engine/core/key_names.h"

namespace zk::engine {

namespace {
using json = nlohmann::json;

// Where each action's controls live in a bindings document.
struct ActionSlot {
  const char* action;
  const char* section;  // "buttons", "axes", "keys"
  const char* entry;
  // Empty for buttons and keys, whose entry is itself the list of controls; the test `*s->side`
  // tells the two shapes apart.
  const char* side;     // for axes: "negative" / "positive"
  const char* implied;  // a control the action has without any binding ("Space" jumps)
};
// Rows are in the order Actions() returns. The first column is the name callers use, the next
// three are the path in the document and may differ: "Pause" is stored under buttons, "Cancel".
// Changing a path orphans the bindings players have already saved.
constexpr ActionSlot kSlots[] = {
    {"Forward", "axes", "Vertical", "positive", ""},   {"Back", "axes", "Vertical", "negative", ""},
    {"Left", "axes", "Horizontal", "negative", ""},    {"Right", "axes", "Horizontal", "positive", ""},
    {"Jump", "keys", "space", "", "Space"},            {"Shoot", "buttons", "Shoot", "", ""},
    {"PowerPunch", "buttons", "PowerPunch", "", ""},   {"Reload", "buttons", "Reload", "", ""},
    {"Inspect", "buttons", "Inspect", "", ""},         {"Use", "buttons", "Use", "", ""},
    {"Pause", "buttons", "Cancel", "", ""},            {"Screenshot", "buttons", "Screenshot", "", ""},
};

const ActionSlot* FindSlot(const std::string& action) {
  for (const ActionSlot& s : kSlots)
    if (action == s.action) return &s;
  return nullptr;
}

// rfind with position 0 tests the start only, so "Pad A" matches and "My Pad A" does not.
bool IsPad(const std::string& control) { return control.rfind("Pad ", 0) == 0; }

// Takes null, as Find returns it, and gives an empty list; elements that are not text are skipped.
std::vector<std::string> Strings(const json* list) {
  std::vector<std::string> out;
  if (list && list->is_array())
    for (const json& e : *list)
      if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

// The argument order matters for NaN: std::max(lo, NaN) returns lo, so a NaN ends up at the lower
// bound.
float Clamp(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }

// The options the options file keeps: numbers with their bounds, and switches. Loading, a change
// and saving all read these lists, so an option is one line here besides its field.
struct NumberOption {
  const char* key;
  float PlayerOptions::*field;
  float lo, hi;
};
// Each key is used for both reading and writing, so renaming one makes the value in existing files
// be ignored.
constexpr NumberOption kNumbers[] = {
    {"fieldOfView", &PlayerOptions::fieldOfView, 40, 120},  // vertical, degrees
    {"masterVolume", &PlayerOptions::masterVolume, 0, 1},
    {"musicVolume", &PlayerOptions::musicVolume, 0, 1},
    {"effectsVolume", &PlayerOptions::effectsVolume, 0, 1},
    {"brightness", &PlayerOptions::brightness, 0.5f, 1.5f},
    {"renderScale", &PlayerOptions::renderScale, 0.5f, 1},
    {"headBob", &PlayerOptions::headBob, 0, 1},
    {"cameraKick", &PlayerOptions::cameraKick, 0, 1},
    {"screenFlashes", &PlayerOptions::screenFlashes, 0, 1},
};
struct FlagOption {
  const char* key;
  bool PlayerOptions::*field;
};
constexpr FlagOption kFlags[] = {
    {"fullscreen", &PlayerOptions::fullscreen},
    {"vsync", &PlayerOptions::vsync},
    {"shadows", &PlayerOptions::shadows},
    {"colorBlind", &PlayerOptions::colorBlind},
};
}  // namespace

// Values are layered, later ones winning: the PlayerOptions initial values, the game's mouse
// entries, the player's mouse entries, then the options document. Both backends are used untested
// and must not be null. Applied() is not called from here.
StoredOptions::StoredOptions(std::shared_ptr<SettingsBackend> options, std::shared_ptr<SettingsBackend> bindings,
                             const std::string& defaultBindings)
    : optionsFile_(std::move(options)), bindingsFile_(std::move(bindings)) {
  if (!defaultBindings.empty()) {
    // With exceptions turned off, bad text parses to a discarded value that is no object, so
    // defaults_ stays an empty object.
    json d = json::parse(defaultBindings, nullptr, false);
    if (d.is_object()) defaults_ = std::move(d);
  }
  const json* mouse = defaults_.contains("mouse") ? &defaults_["mouse"] : nullptr;
  if (mouse && mouse->is_object()) {
    values_.sensitivity = mouse->value("sensitivity", values_.sensitivity);
    values_.invertY = mouse->value("invertY", values_.invertY);
  }

  std::string error;
  // Load has three outcomes: text, nothing with an error (reported below), and nothing without
  // one, which is a missing document and passes silently.
  if (std::optional<std::string> text = bindingsFile_->Load(error)) {
    json p = json::parse(*text, nullptr, false);
    if (p.is_object()) {
      player_ = std::move(p);
    } else {
      const std::string aside = bindingsFile_->KeepAside();
      Report("Your controls file (bindings.json) is damaged; the game's own controls are used" +
             (aside.empty() ? std::string(".") : " and the file was kept as " + aside + "."));
    }
  } else if (!error.empty()) {
    Report("Your controls cannot be read (" + error + "); the game's own controls are used.");
  }
  // Each entry is checked by itself, so one that is missing or of the wrong type keeps the value
  // from the game's bindings.
  if (player_.contains("mouse") && player_["mouse"].is_object()) {
    const json& m = player_["mouse"];
    if (m.contains("sensitivity") && m["sensitivity"].is_number()) values_.sensitivity = m["sensitivity"].get<float>();
    if (m.contains("invertY") && m["invertY"].is_boolean()) values_.invertY = m["invertY"].get<bool>();
  }

  // A message left from loading the bindings would make a merely missing options document be
  // reported as unreadable.
  error.clear();
  if (std::optional<std::string> text = optionsFile_->Load(error)) {
    const json o = json::parse(*text, nullptr, false);
    if (o.is_object()) {
      // Set only once the text has parsed to an object, so a damaged document counts as not
      // loaded.
      loaded_ = true;
      auto number = [&](const char* key, float& into, float lo, float hi) {
        // Out of range is pulled in, wrong type is ignored: a fieldOfView of 200 becomes 120,
        // while the text "90" leaves the default.
        if (o.contains(key) && o[key].is_number()) into = Clamp(o[key].get<float>(), lo, hi);
      };
      auto flag = [&](const char* key, bool& into) {
        if (o.contains(key) && o[key].is_boolean()) into = o[key].get<bool>();
      };
      for (const NumberOption& n : kNumbers) number(n.key, values_.*n.field, n.lo, n.hi);
      for (const FlagOption& f : kFlags) flag(f.key, values_.*f.field);
      if (o.contains("storyDifficulty") && o["storyDifficulty"].is_string())
        values_.relaxedStory = o["storyDifficulty"].get<std::string>() == "Relaxed";
      if (o.contains("windowWidth") && o["windowWidth"].is_number_integer())
        values_.windowWidth = std::clamp(o["windowWidth"].get<int>(), 640, 7680);
      if (o.contains("windowHeight") && o["windowHeight"].is_number_integer())
        values_.windowHeight = std::clamp(o["windowHeight"].get<int>(), 360, 4320);
    } else {
      const std::string aside = optionsFile_->KeepAside();
      Report("Your options file (options.json) is damaged; the defaults are used" +
             (aside.empty() ? std::string(".") : " and the file was kept as " + aside + "."));
    }
  } else if (!error.empty()) {
    Report("Your options cannot be read (" + error + "); the defaults are used.");
  }
}

void StoredOptions::Report(const std::string& problem) {
  // Problems are joined, so trouble with both documents at start reaches the player in one
  // message.
  problem_ = problem_.empty() ? problem : problem_ + " " + problem;
}

// Reading empties the text, so each problem is handed out once.
std::string StoredOptions::TakeProblem() { return std::exchange(problem_, std::string()); }

const std::vector<std::string>& StoredOptions::Actions() const {
  static const std::vector<std::string> kActions = [] {
    std::vector<std::string> a;
    for (const ActionSlot& s : kSlots) a.push_back(s.action);
    return a;
  }();
  return kActions;
}

// Walks to the list and repairs the path on the way: a missing or wrongly typed level is replaced
// by an empty one. "Back" leads to axes, Vertical, negative. The pointer is into `doc`, so use it
// before changing the document again.
json* StoredOptions::Slot(json& doc, const std::string& action) {
  const ActionSlot* s = FindSlot(action);
  if (!s) return nullptr;
  json& section = doc[s->section];
  if (!section.is_object()) section = json::object();
  json* entry = &section[s->entry];
  if (*s->side) {
    if (!entry->is_object()) *entry = json::object();
    entry = &(*entry)[s->side];
  }
  if (!entry->is_array()) *entry = json::array();
  return entry;
}

namespace {
// The list of an action's controls in a document, or null when the document has none.
const json* Find(const json& doc, const std::string& action) {
  // Every level is checked before it is indexed, because operator[] on a const json must not be
  // given a missing key. Unlike Slot, this changes nothing.
  const ActionSlot* s = FindSlot(action);
  if (!s || !doc.is_object() || !doc.contains(s->section) || !doc[s->section].is_object()) return nullptr;
  const json& section = doc[s->section];
  if (!section.contains(s->entry)) return nullptr;
  const json* entry = &section[s->entry];
  if (*s->side) {
    if (!entry->is_object() || !entry->contains(s->side)) return nullptr;
    entry = &(*entry)[s->side];
  }
  return entry->is_array() ? entry : nullptr;
}
}  // namespace

// The presence of the player's list decides, not its content: an empty list still hides the game's
// defaults. Each axis side is looked up separately, so rebinding "Forward" leaves "Back" on its
// default.
std::vector<std::string> StoredOptions::Effective(const std::string& action) const {
  if (const json* p = Find(player_, action)) return Strings(p);
  return Strings(Find(defaults_, action));
}

// Gives the first control that is not a pad's, then the implied one: "Jump" with only pad controls
// yields "Space". An unknown action yields an empty text.
std::string StoredOptions::ControlOf(const std::string& action) const {
  for (const std::string& c : Effective(action))
    if (!IsPad(c)) return c;
  const ActionSlot* s = FindSlot(action);
  return s ? s->implied : "";
}

void StoredOptions::Bind(const std::string& action, const std::string& control) {
  if (!FindSlot(action) || control.empty()) return;
  // Built before Slot is called, since Slot creates an empty player list that would hide the
  // default pad controls. Binding "E" over "W", "Up", "Pad A" gives "E", "Pad A".
  std::vector<std::string> next = {control};
  for (const std::string& c : Effective(action))
    if (IsPad(c)) next.push_back(c);
  *Slot(player_, action) = next;
  SaveBindings();
  Applied();
}

void StoredOptions::ResetBindings() {
  // Only the control sections go, so Effective falls back to the defaults while the player's mouse
  // settings stay.
  for (const char* section : {"buttons", "axes", "keys"}) player_.erase(section);
  rebinding_.clear();
  SaveBindings();
  Applied();
}

void StoredOptions::BeginRebind(const std::string& action) {
  if (FindSlot(action)) rebinding_ = action;
}

void StoredOptions::KeyPressed(const std::string& key) {
  if (rebinding_.empty()) return;
  // Rebinding ends before the key is judged, so escape or a key without a label also closes it,
  // leaving the binding as it was.
  const std::string action = std::exchange(rebinding_, std::string());
  const std::string label = KeyLabel(key);
  if (key == "escape" || label.empty()) return;  // no change
  Bind(action, label);
}

void StoredOptions::ControlPressed(const std::string& control) {
  if (rebinding_.empty()) return;
  // The exchange clears rebinding_ before Bind runs, so Applied() already sees the rebind as
  // finished.
  Bind(std::exchange(rebinding_, std::string()), control);
}

void StoredOptions::SetValues(const PlayerOptions& options) {
  PlayerOptions v = options;
  v.sensitivity = Clamp(v.sensitivity, 0.01f, 1.0f);
  for (const NumberOption& n : kNumbers) v.*n.field = Clamp(v.*n.field, n.lo, n.hi);
  // Must be compared before values_ is overwritten. Sensitivity and invert-Y live in the bindings
  // document, which is written only when one of them changed.
  const bool mouseChanged = v.sensitivity != values_.sensitivity || v.invertY != values_.invertY;
  values_ = v;
  if (mouseChanged) {
    json& m = player_["mouse"];
    if (!m.is_object()) m = json::object();
    // Rounded to three decimals in double: 0.15f widens to about 0.150000006, and is written as
    // 0.15.
    m["sensitivity"] = std::round(static_cast<double>(values_.sensitivity) * 1000.0) / 1000.0;
    m["invertY"] = values_.invertY;
    SaveBindings();
  }
  SaveOptions();
  Applied();
}

void StoredOptions::SaveOptions() {
  // Written with the few digits the menu's steps give, not the float's last ones.
  auto tidy = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
  // A braced list of text-and-value pairs becomes a JSON object. The document is built afresh from
  // values_, so unknown keys from the loaded file are not carried over.
  json o = {{"windowWidth", values_.windowWidth}, {"windowHeight", values_.windowHeight}};
  for (const NumberOption& n : kNumbers) o[n.key] = tidy(values_.*n.field);
  for (const FlagOption& f : kFlags) o[f.key] = values_.*f.field;
  o["storyDifficulty"] = values_.relaxedStory ? "Relaxed" : "Normal";
  std::string error;
  // A failed save is only reported; the new values stay in effect for this run.
  if (!optionsFile_->Save(o.dump(2) + "\n", error)) Report("Your options could not be saved: " + error);
}

void StoredOptions::SaveBindings() {
  std::string error;
  // Writes the whole of player_, so entries loaded from the player's file that this code does not
  // use are kept.
  if (!bindingsFile_->Save(player_.dump(2) + "\n", error)) Report("Your controls could not be saved: " + error);
}

}  // namespace zk::engine
