// Recording: each frame's input written as input-script lines, flushed as it goes so that a
// closed window or a crash keeps what was played.
#include "backends/gles/input_recorder.h"

#include "engine/core/world.h"
#include "platform/widgets.h"

namespace zk::gles {

namespace {

// Whether typing now goes into a masked (password) field of the running world.
bool TypingIntoMaskedField() {
  zk::engine::World* world = zk::engine::World::Current();
  if (!world) return false;
  for (zk::SceneObject* o : world->Objects())
    if (auto* field = o->GetComponent<zk::InputField>(); field && field->focused && field->password) return true;
  return false;
}

}  // namespace

std::string ScriptActionLine(long long frame, const std::string& verb, const std::string& objectName) {
  return std::to_string(frame) + " " + verb + " " + zk::engine::ScriptName(objectName) + "\n";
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
