// Recording: each frame's input written as input-script lines, flushed as it goes so that a
// closed window or a crash keeps what was played.
#include "backends/gles/input_recorder.h"

#include <cstdio>

#include "engine/core/world.h"
#include "platform/widgets.h"

namespace zk::gles {

namespace {

// Nine significant digits read back to the same float.
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// A name as the script reads it: quoted when it holds blanks or a comment sign.
std::string Quoted(const std::string& name) {
  if (name.empty() || name.find_first_of(" \t#") != std::string::npos) return "\"" + name + "\"";
  return name;
}

// Whether typing now goes into a masked (password) field of the running world.
bool TypingIntoMaskedField() {
  zk::engine::World* world = zk::engine::World::Current();
  if (!world) return false;
  for (zk::SceneObject* o : world->Objects())
    if (auto* field = o->GetComponent<zk::InputField>(); field && field->focused && field->password) return true;
  return false;
}

}  // namespace

std::string ScriptLinesOf(long long frame, const zk::engine::InputFrame& f, std::map<std::string, float>& lastAxes) {
  const std::string at = std::to_string(frame) + " ";
  std::string out;
  for (const std::string& b : f.buttonsDown) out += at + "press " + Quoted(b) + "\n";
  for (const std::string& b : f.buttonsUp) out += at + "release " + Quoted(b) + "\n";
  for (const std::string& k : f.keysDown) out += at + "keydown " + Quoted(k) + "\n";
  for (const std::string& k : f.keysUp) out += at + "keyup " + Quoted(k) + "\n";
  float mouseX = 0, mouseY = 0;
  for (const auto& [name, value] : f.axes) {
    if (name == "Mouse X") mouseX = value;
    else if (name == "Mouse Y") mouseY = value;
    else if (auto it = lastAxes.find(name); it == lastAxes.end() ? value != 0.0f : it->second != value) {
      out += at + "axis " + Quoted(name) + " " + Number(value) + "\n";
      lastAxes[name] = value;
    }
  }
  if (mouseX != 0.0f || mouseY != 0.0f) out += at + "mouse " + Number(mouseX) + " " + Number(mouseY) + "\n";
  if (!f.typedText.empty() && f.typedText.find('"') == std::string::npos)
    out += at + "type \"" + f.typedText + "\"\n";
  return out;
}

std::string ScriptActionLine(long long frame, const std::string& verb, const std::string& objectName) {
  return std::to_string(frame) + " " + verb + " " + Quoted(objectName) + "\n";
}

bool InputRecorder::Open(const std::string& path, std::string& error) {
  out_.open(path, std::ios::trunc);
  if (!out_) {
    error = "--record: " + path + " cannot be written";
    return false;
  }
  out_ << "# Zarnik input recording: replay with --input (same scene, seed and --dt)\n";
  out_.flush();
  return true;
}

void InputRecorder::Frame(long long frame, const zk::engine::InputFrame& input) {
  if (!out_.is_open()) return;
  // A recording is a plain file that gets shared: what goes into a password field stays out.
  std::string lines;
  if (!input.typedText.empty() && TypingIntoMaskedField()) {
    zk::engine::InputFrame kept = input;
    kept.typedText.clear();
    lines = ScriptLinesOf(frame, kept, lastAxes_);
  } else {
    lines = ScriptLinesOf(frame, input, lastAxes_);
  }
  if (lines.empty()) return;
  out_ << lines;
  out_.flush();
}

void InputRecorder::Action(long long frame, const std::string& verb, const std::string& objectName) {
  if (!out_.is_open()) return;
  out_ << ScriptActionLine(frame, verb, objectName);
  out_.flush();
}

}  // namespace zk::gles
