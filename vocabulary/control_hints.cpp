// The player's current controls as the hints add them.
#include "vocabulary/control_hints.h"

#include "platform/options.h"

namespace zk::hints {

std::string Yours(std::initializer_list<const char*> actions) {
  std::string names;
  for (const char* action : actions) {
    const std::string control = Options::ControlOf(action);
    if (!names.empty()) names += "/";
    names += control.empty() ? "none" : control;
  }
  return " (yours: " + names + ")";
}

}  // namespace zk::hints
