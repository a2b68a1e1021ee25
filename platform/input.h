// Input of the current frame: named buttons, axes, keys, the running platform, the cursor.
#pragma once

#include <string_view>

#include "platform/math.h"

namespace zk {

enum class RuntimePlatform { Desktop, Android, Web };

namespace Input {
// The named button ("Shoot", "Cancel", ...) went down this frame.
bool ButtonDown(std::string_view button);
// The named button went up this frame.
bool ButtonUp(std::string_view button);
// The named button is held.
bool Button(std::string_view button);
// A named axis ("Horizontal", "Vertical", "Mouse X", "Mouse Y"), about -1 to 1 (mouse: motion).
float Axis(std::string_view axis);
// A key by name ("space", "escape", "a", "f3", ...): went down, went up, is held.
bool KeyDown(std::string_view key);
bool KeyUp(std::string_view key);
bool Key(std::string_view key);
// Any key or button is held.
bool AnyKey();
// Text typed this frame (for the focused input field).
std::string_view TypedText();
// What the game runs on.
RuntimePlatform Platform();
inline bool IsAndroid() { return Platform() == RuntimePlatform::Android; }
inline bool IsWebBuild() { return Platform() == RuntimePlatform::Web; }
}  // namespace Input

namespace Cursor {
void SetLocked(bool locked);
bool Locked();
void SetVisible(bool visible);
bool Visible();
}  // namespace Cursor

}  // namespace zk
