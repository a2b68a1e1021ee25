// Scripted input for headless runs, timedemos and replays: a text file of timed commands.
//
//   # a comment
//   <when> <command> [arguments]      when = a frame number ("120") or seconds ("2.5s")
//   press NAME | release NAME | tap NAME        named buttons ("Shoot", "Cancel", ...)
//   keydown KEY | keyup KEY | keytap KEY        keys ("space", "escape", "f3", ...)
//   axis NAME VALUE                             an axis keeps its value until set again
//   mouse DX DY                                 "Mouse X" / "Mouse Y" for that frame only
//   click OBJECT                                clicks the button or switch on the object,
//                                               or gives the text field on it the focus
//   use OBJECT                                  the use action: "ACTION" on the object
//   call OBJECT OPERATION [ARG]                 invokes a public operation (number or text)
//   type TEXT                                   types into the focused text field
// Names with blanks are written in double quotes: click "Resume Button". OBJECT is a name, a
// path of names (click "Canvas/Pause Menu/Resume Button") or an occurrence (use Ad_Net_1#2),
// see engine/core/object_address.h. Actions of a frame run after that frame's start hooks.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/devices.h"
#include "engine/core/ui_actions.h"
#include "platform/widgets.h"

namespace zk::engine {

struct InputCommand {
  long long frame = 0;
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
};


class InputScript : public InputSource {
 public:
  // Parses a script; false and a message naming the line on a fault.
  bool Parse(const std::string& text, double frameDuration, std::string& error);
  bool Load(const std::string& path, double frameDuration, std::string& error);

  InputFrame Sample(long long frame) override;
  void RunActions(long long frame, World& world) override;
  const std::vector<InputCommand>& Commands() const { return commands_; }
  long long LastFrame() const { return commands_.empty() ? 0 : commands_.back().frame; }

 private:
  std::vector<InputCommand> commands_;  // sorted by frame, stable
  std::size_t next_ = 0;                // first command not yet sampled
  std::size_t nextAction_ = 0;
  std::set<std::string> buttonsHeld_, keysHeld_;
  std::set<std::string> tapRelease_, keyTapRelease_;
  std::map<std::string, float> axes_;
};

}  // namespace zk::engine
