// Game time and real time of the current frame.
#pragma once

namespace zk::Time {

namespace detail {
// The current world's game time of this frame (read by nearly every per-frame hook, so read in
// place rather than through a call; 0 while there is no world). Each thread has its own, as it
// has its own current world: the service replays runs beside the game in one process.
extern thread_local const double* gDeltaTime;
}  // namespace detail

// Seconds of game time of this frame (the frame duration times the time scale).
inline double DeltaTime() { return *detail::gDeltaTime; }
// Seconds of real time of this frame, whatever the time scale.
double UnscaledDeltaTime();
// Seconds of game time since the game started.
double GameTime();
// Seconds of real time since the game started.
double RealTime();
// 1 for normal speed, 0 while paused.
double TimeScale();
void SetTimeScale(double scale);
// Frames since the game started.
long long FrameCount();

}  // namespace zk::Time
