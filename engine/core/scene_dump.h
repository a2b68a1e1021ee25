// The state of a world as JSON: every object with name, tag, activity, world position and
// each Script's fields by name. The same world state gives the same text, byte for byte.
#pragma once

#include <string>

namespace zk::engine {

class World;
std::string DumpWorld(const World& world);

}  // namespace zk::engine
