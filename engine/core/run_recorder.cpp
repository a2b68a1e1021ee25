// Recording a round: each frame's input written as input-script lines.
#include "engine/core/run_recorder.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

namespace zk::engine {

namespace {
// Nine significant digits read back to the same float.
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}
}  // namespace

// An empty name is quoted as well, so the line still carries an argument: "" instead of nothing
// after the command.
std::string ScriptName(const std::string& name) {
  if (name.empty() || name.find_first_of(" \t#") != std::string::npos) return "\"" + name + "\"";
  return name;
}

// Every line is the frame number, a command and its arguments, as in "12 press Fire". Within a
// frame, presses come before releases, so a button that went down and up in the same frame is
// written in that order.
std::string ScriptLinesOf(long long frame, const InputFrame& f, std::map<std::string, float>& lastAxes) {
  const std::string at = std::to_string(frame) + " ";
  std::string out;
  for (const std::string& b : f.buttonsDown) out += at + "press " + ScriptName(b) + "\n";
  for (const std::string& b : f.buttonsUp) out += at + "release " + ScriptName(b) + "\n";
  for (const std::string& k : f.keysDown) out += at + "keydown " + ScriptName(k) + "\n";
  for (const std::string& k : f.keysUp) out += at + "keyup " + ScriptName(k) + "\n";
  // Mouse motion belongs to its one frame, so it is taken out of the axes here and never enters
  // lastAxes, where it would count as a held value.
  float mouseX = 0, mouseY = 0;
  for (const auto& [name, value] : f.axes) {
    if (name == "Mouse X") mouseX = value;
    else if (name == "Mouse Y") mouseY = value;
    else if (auto it = lastAxes.find(name); it == lastAxes.end() ? value != 0.0f : it->second != value) {
      // An axis not seen before counts as resting at 0. Values 0, 0.5, 0.5, 0 over four frames
      // give lines in the second and the fourth only.
      out += at + "axis " + ScriptName(name) + " " + Number(value) + "\n";
      lastAxes[name] = value;
    }
  }
  if (mouseX != 0.0f || mouseY != 0.0f) out += at + "mouse " + Number(mouseX) + " " + Number(mouseY) + "\n";
  // The text is written between double quotes with no escaping, so a frame whose text holds one
  // gets no type line.
  if (!f.typedText.empty() && f.typedText.find('"') == std::string::npos)
    out += at + "type \"" + f.typedText + "\"\n";
  return out;
}

namespace {
// Settings longer than this are no round's: a handful of small values.
constexpr std::size_t kMaxSettings = 4096;
}  // namespace

// A key goes in as a text when its stored text is not empty, otherwise as the int the store gives
// for it.
std::string RunSettingsOf(const Settings& store, const std::vector<std::string>& keys) {
  nlohmann::json out = nlohmann::json::object();
  for (const std::string& key : keys) {
    if (!store.Has(key)) continue;
    const std::string text = store.GetString(key);
    if (text.empty()) out[key] = store.GetInt(key);
    else out[key] = text;
  }
  // Empty instead of "{}": CheckRunSettings accepts that, and a run's document then leaves the
  // field out.
  return out.empty() ? std::string() : out.dump();
}

bool CheckRunSettings(const std::string& settings, std::string& error) {
  if (settings.empty()) return true;
  if (settings.size() > kMaxSettings)
    return error = "its settings are longer than " + std::to_string(kMaxSettings) + " characters", false;
  // Parsing without exceptions gives a discarded value for malformed text. That is no object
  // either, so one message covers both cases.
  const nlohmann::json j = nlohmann::json::parse(settings, nullptr, false);
  if (!j.is_object()) return error = "its settings are not a JSON object", false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // The bounds are those of the int that ApplyRunSettings reads. 2147483648 is refused, and so
    // is 1.0, which JSON parses as a float.
    const bool whole = it->is_number_integer() && it->get<long long>() >= INT32_MIN && it->get<long long>() <= INT32_MAX;
    if (!whole && !it->is_string())
      return error = "its setting \"" + it.key().substr(0, 64) + "\" is neither a whole number nor a text", false;
  }
  return true;
}

bool ApplyRunSettings(const std::string& settings, const std::vector<std::string>& keys, Settings& store,
                      std::string& error) {
  // The whole text is checked before the first value is set, so a bad entry at the end cannot
  // leave the store half changed. It also means the throwing parse below gets text that has
  // already parsed once.
  if (!CheckRunSettings(settings, error)) return false;
  if (settings.empty()) return true;
  const nlohmann::json j = nlohmann::json::parse(settings);
  for (auto it = j.begin(); it != j.end(); ++it) {
    // A key outside the list is passed over without an error.
    if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) continue;
    if (it->is_string()) store.SetString(it.key(), it->get<std::string>());
    else store.SetInt(it.key(), it->get<int>());
  }
  return true;
}

void RunRecorder::Begin(long long firstFrame, std::string scene, std::uint64_t seed, std::string version,
                        std::string settings) {
  recording_ = true;
  firstFrame_ = firstFrame;
  lines_.clear();
  // The new script starts with its axes at rest, so an axis still held from before must be written
  // again in the first frame.
  lastAxes_.clear();
  head_ = RunRecord{"", seed, std::move(scene), std::move(version), std::move(settings)};
}

// Drops the lines, so a run that is to be kept has to be taken before this call.
void RunRecorder::Stop() {
  recording_ = false;
  lines_.clear();
  lastAxes_.clear();
}

void RunRecorder::Frame(long long frame, const InputFrame& input, bool masked) {
  if (!recording_) return;
  if (masked && !input.typedText.empty()) {
    InputFrame kept = input;
    kept.typedText.clear();
    lines_ += ScriptLinesOf(RoundFrame(frame), kept, lastAxes_);
  } else {
    lines_ += ScriptLinesOf(RoundFrame(frame), input, lastAxes_);
  }
}

void RunRecorder::Action(long long frame, const std::string& command) {
  // The command is written as it comes, so names in it must already be quoted by ScriptName. In a
  // round begun at world frame 500, frame 512 is written as 12.
  if (recording_) lines_ += std::to_string(RoundFrame(frame)) + " " + command + "\n";
}

RunRecord RunRecorder::Take(long long frame) const {
  RunRecord run = head_;
  // ReadRunFile looks for this head: the scene on the first line, then the seed with the version
  // behind it on the same line.
  run.input = "# scene: " + head_.scene + "\n# seed: " + std::to_string(head_.seed) + ", version " + head_.version +
              "\n" + lines_ +
              // A motion of nothing: the run's last line falls in its last frame.
              std::to_string(RoundFrame(frame)) + " mouse 0 0\n";
  return run;
}

const char* RunMarkName(RunMark::Kind kind) {
  switch (kind) {
    case RunMark::Kind::Hit: return "hit";
    case RunMark::Kind::Kill: return "kill";
    case RunMark::Kind::Pickup: return "pickup";
    case RunMark::Kind::Trophy: return "trophy";
    case RunMark::Kind::Death: return "death";
  }
  return "";
}

// Marks are appended as they are heard and never sorted, so their frame order rests on events
// arriving in that order. Events of other kinds leave `kind` empty and add nothing.
void RunMarks::Hear(const TraceEvent& e, long long firstFrame) {
  std::optional<RunMark::Kind> kind;
  if (e.event == "combat.hit") kind = RunMark::Kind::Hit;
  else if (e.event == "combat.kill") kind = RunMark::Kind::Kill;
  else if (e.event == "player.pickup") kind = RunMark::Kind::Pickup;
  else if (e.event == "player.death") kind = RunMark::Kind::Death;
  else if (e.event == "service.call")
    for (const auto& [name, value] : e.fields)
      if (name == "operation" && std::holds_alternative<std::string>(value) && std::get<std::string>(value) == "trophy")
        kind = RunMark::Kind::Trophy;
  if (kind) marks_.push_back({e.frame - firstFrame, *kind});
}

}  // namespace zk::engine
