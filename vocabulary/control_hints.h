// The tutorial hints name the game's own keys ("(Default [LMD])"); after each such text the
// player reads the control they have now, so a rebound key shows where it is taught.
#pragma once

#include <initializer_list>
#include <string>

namespace zk::hints {

// " (yours: Mouse Left)" for one action, " (yours: A/D/W/S)" for several, in the order given;
// an action without a control reads "none".
std::string Yours(std::initializer_list<const char*> actions);

}  // namespace zk::hints
