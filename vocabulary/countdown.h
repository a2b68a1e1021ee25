// Deadlines shown to the player count whole seconds, rounded up: "1 s" until the very end.
#pragma once

#include <cmath>

namespace zk {

inline int WholeSecondsLeft(double secondsLeft) {
  return secondsLeft <= 0 ? 0 : static_cast<int>(std::ceil(secondsLeft - 1e-9));
}

}  // namespace zk
