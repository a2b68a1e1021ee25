// Bindings files: JSON objects of lists of control names, checked name by name.
#include "backends/gles/input_bindings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/key_names.h"

namespace zk::gles {

namespace {

using Json = nlohmann::json;

// The braces fill kind, number and key name in that order. A key is told by its name and leaves
// the number 0; the other kinds carry a button or axis number and an empty name.
InputBinding Key(const char* name) { return {InputBinding::Kind::Key, 0, name}; }
InputBinding Mouse(int button) { return {InputBinding::Kind::Mouse, button, {}}; }
InputBinding Pad(int button) { return {InputBinding::Kind::PadButton, button, {}}; }
InputBinding Trigger(int axis) { return {InputBinding::Kind::PadTrigger, axis, {}}; }

// GLFW's gamepad button and axis numbers.
const std::pair<const char*, int> kPadButtons[] = {
    {"Pad A", 0},  {"Pad B", 1},     {"Pad X", 2},           {"Pad Y", 3},           {"Pad LB", 4},
    {"Pad RB", 5}, {"Pad Back", 6},  {"Pad Start", 7},       {"Pad Left Stick", 9},  {"Pad Right Stick", 10},
    {"Pad Up", 11}, {"Pad Right", 12}, {"Pad Down", 13},     {"Pad Left", 14}};
constexpr int kLeftTriggerAxis = 4, kRightTriggerAxis = 5;

// N is deduced from the array, so a name table can grow without a count kept beside it. The
// comparison goes through std::string and so matches the text, case included, not the pointers.
template <std::size_t N>
bool Known(const char* const (&names)[N], const std::string& name) {
  return std::find_if(std::begin(names), std::end(names), [&](const char* n) { return name == n; }) != std::end(names);
}

// A list of control names; false (and a problem) when it is not a list or names an unknown control.
bool ParseList(const Json& value, const std::string& where, const std::string& fileName,
               std::vector<InputBinding>& out, std::vector<std::string>& problems) {
  // A lone string counts as a list of one, so "e" and ["e"] bind the same.
  const Json list = value.is_string() ? Json::array({value}) : value;
  if (!list.is_array()) {
    problems.push_back(fileName + ": " + where + " must be a list of control names; using the default");
    return false;
  }
  // Gathered aside so that `out` changes only once every name has passed: ["e", "nosuch"] leaves
  // the earlier binding whole. An empty list passes too, and leaves the control with no binding.
  std::vector<InputBinding> parsed;
  for (const Json& item : list) {
    InputBinding b;
    if (!item.is_string() || !ParseBinding(item.get<std::string>(), b)) {
      problems.push_back(fileName + ": unknown key or control " + item.dump() + " for " + where + "; using the default");
      return false;
    }
    parsed.push_back(b);
  }
  out = std::move(parsed);
  return true;
}

}  // namespace

// The lowest layer: whatever the files leave out or get wrong keeps these values.
InputBindings DefaultBindings() {
  InputBindings b;
  b.buttons["Shoot"] = {Mouse(0), Trigger(kRightTriggerAxis)};
  b.buttons["PowerPunch"] = {Mouse(1), Trigger(kLeftTriggerAxis)};
  b.buttons["Reload"] = {Key("r"), Pad(2)};
  b.buttons["Inspect"] = {Key("f"), Pad(3)};
  b.buttons["Submit"] = {Key("enter"), Key("keypadenter"), Pad(0)};
  b.buttons["Cancel"] = {Key("escape"), Pad(1)};
  b.buttons["Screenshot"] = {Key("home")};
  b.buttons["Use"] = {Key("e")};
  b.axes["Horizontal"] = {{Key("a")}, {Key("d")}};
  b.axes["Vertical"] = {{Key("s")}, {Key("w")}};
  // Pad button 0 is also bound to "Submit" above, so one press can answer to both.
  b.keys["space"] = {Pad(0)};  // jump
  return b;
}

// On false `out` is left as it was. Mouse, trigger and pad names must match exactly, and are tried
// before the name is looked up as a key's label.
bool ParseBinding(const std::string& name, InputBinding& out) {
  if (name == "Mouse Left" || name == "Mouse Right" || name == "Mouse Middle") {
    out = Mouse(name == "Mouse Left" ? 0 : name == "Mouse Right" ? 1 : 2);
    return true;
  }
  if (name == "Pad Left Trigger" || name == "Pad Right Trigger") {
    out = Trigger(name == "Pad Left Trigger" ? kLeftTriggerAxis : kRightTriggerAxis);
    return true;
  }
  // The table skips number 8, so no name reaches that pad button.
  for (const auto& [n, code] : kPadButtons)
    if (name == n) {
      out = Pad(code);
      return true;
    }
  const std::string key = zk::engine::KeyOfLabel(name);
  if (key.empty()) return false;
  out = {InputBinding::Kind::Key, 0, key};
  return true;
}

// Lays the file over what `into` already holds: a valid list replaces the earlier one rather than
// adding to it. False means the whole text was refused; a bad entry inside a readable object is
// only added to `problems`, and the rest still applies.
bool ApplyBindings(const std::string& text, const std::string& fileName, InputBindings& into,
                   std::vector<std::string>& problems) {
  // With exceptions turned off, broken JSON comes back as a discarded value, tested next, instead
  // of throwing.
  const Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    problems.push_back(fileName + ": not a JSON object of bindings; using the default bindings");
    return false;
  }
  for (const auto& [section, body] : doc.items()) {
    if (section != "buttons" && section != "axes" && section != "keys" && section != "mouse" && section != "gamepad") {
      problems.push_back(fileName + ": unknown section \"" + section + "\"");
      continue;
    }
    if (!body.is_object()) {
      problems.push_back(fileName + ": \"" + section + "\" must be an object; using the default");
      continue;
    }
    for (const auto& [name, value] : body.items()) {
      if (section == "buttons") {
        if (!Known(kBindableButtons, name)) {
          problems.push_back(fileName + ": unknown button \"" + name + "\"");
          continue;
        }
        // The result can be ignored: a refused list has already recorded its problem and left the
        // button's binding alone.
        ParseList(value, "button \"" + name + "\"", fileName, into.buttons[name], problems);
      } else if (section == "axes") {
        if (!Known(kBindableAxes, name)) {
          problems.push_back(fileName + ": unknown axis \"" + name + "\"");
          continue;
        }
        if (!value.is_object()) {
          problems.push_back(fileName + ": axis \"" + name + "\" needs \"negative\" and \"positive\" lists; using the default");
          continue;
        }
        // Works on a copy so that one bad side cannot leave the axis half changed. A side not
        // given keeps its keys: {"positive": ["e"]} for "Horizontal" still has "a" as negative.
        AxisBinding axis = into.axes[name];
        bool ok = true;
        // ParseList stands before `&& ok` so that the second side is checked, and its problem
        // reported, even after the first failed.
        for (const char* side : {"negative", "positive"})
          if (value.contains(side))
            ok = ParseList(value[side], "axis \"" + name + "\" " + side, fileName,
                           side[0] == 'n' ? axis.negative : axis.positive, problems) && ok;
        if (ok) into.axes[name] = axis;
      } else if (section == "keys") {
        ParseList(value, "key \"" + name + "\"", fileName, into.keys[name], problems);
      } else {
        // Infinite or absurd speeds would send the view spinning; such a value is refused.
        const bool number = value.is_number() && std::isfinite(value.get<double>()) &&
                            std::fabs(value.get<double>()) <= 1000.0;
        // A value of the wrong type or out of range matches no branch and ends in the last else,
        // keeping the earlier setting. The dead zone is clamped instead: 1.5 becomes 0.95, and -1
        // becomes 0.
        if (section == "mouse" && name == "sensitivity" && number) into.mouseSensitivity = value.get<float>();
        else if (section == "mouse" && name == "invertY" && value.is_boolean()) into.invertY = value.get<bool>();
        else if (section == "gamepad" && name == "lookSpeed" && number) into.padLookSpeed = value.get<float>();
        else if (section == "gamepad" && name == "deadZone" && number)
          into.padDeadZone = std::clamp(value.get<float>(), 0.0f, 0.95f);
        else problems.push_back(fileName + ": unknown or malformed setting \"" + section + "." + name + "\"");
      }
    }
  }
  return true;
}

// Always returns usable bindings, since each failure only adds a line to the log. "Using the
// default" in those lines means the value of the layer below, which for the player's file may come
// from the defaults file.
InputBindings LoadBindings(const std::string& defaultsPath, const std::string& playerPath, LogSink log) {
  log = SinkOrStderr(std::move(log));
  InputBindings bindings = DefaultBindings();
  std::vector<std::string> problems;
  // Only a required file is reported when it is absent. The error code keeps `exists` from
  // throwing when the path cannot be examined.
  const auto apply = [&](const std::string& path, bool required) {
    std::error_code ec;
    if (!required && !std::filesystem::exists(path, ec)) return;
    std::ifstream in(path);
    if (!in) {
      problems.push_back(path + ": cannot be read; using the built-in bindings");
      return;
    }
    std::stringstream text;
    text << in.rdbuf();
    ApplyBindings(text.str(), path, bindings, problems);
  };
  // The order matters: the player's file comes second so that its entries win.
  apply(defaultsPath, true);
  if (!playerPath.empty()) apply(playerPath, false);
  for (const std::string& p : problems) log(p);
  return bindings;
}

}  // namespace zk::gles
