// The player's attacks and what they take from whatever they strike: the one place the numbers
// are written (the receivers tell the attacks apart by them).
#pragma once

namespace zk::damage {

inline constexpr int kPunch = 10;       // a punch with the bare hand
inline constexpr int kPowerPunch = 25;  // a power punch
inline constexpr int kShot = 50;        // a shot of the gun

}  // namespace zk::damage
