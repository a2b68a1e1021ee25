// Writes the input a person plays as an input script, so that a headless replay with the same
// scene, seed and frame duration reaches the same state.
#pragma once

#include <fstream>
#include <map>
#include <string>

#include "engine/core/devices.h"
#include "engine/core/run_recorder.h"

namespace zk::gles {

// The script lines of one frame are the engine's (engine/core/run_recorder.h).
using zk::engine::ScriptLinesOf;
// A line acting on a named object: "click" or "use".
std::string ScriptActionLine(long long frame, const std::string& verb, const std::string& objectName);

class InputRecorder {
 public:
  // Starts the file; false with `error` set when it cannot be written.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return out_.is_open(); }
  void Frame(long long frame, const zk::engine::InputFrame& input);
  void Action(long long frame, const std::string& verb, const std::string& objectName);

 private:
  std::ofstream out_;
  std::map<std::string, float> lastAxes_;
};

}  // namespace zk::gles
