// Naming objects from outside the game (input scripts, the dump, the trace).
//
//   Resume Button                    the first live object of that name (creation order)
//   CloseButton#3                    the third live object of that name
//   Canvas/Pause Menu/Resume Button  a path of names from a root object down; when no root
//                                    carries the first name, the path may start at any object
//   ADS/Ad_Net_1#2                   occurrences count among the objects the path reaches there
//
// An object whose own name contains "/" or "#" is still found by that exact name.
#pragma once

#include <string>
#include <string_view>

namespace zk {
class SceneObject;
}

namespace zk::engine {

class World;

// The names from the root down to `object`, joined by "/".
std::string ObjectPath(const SceneObject& object);
// The object an address names, or none (with `why` saying what did not match).
SceneObject* FindByAddress(const World& world, std::string_view address, std::string* why = nullptr);

}  // namespace zk::engine
