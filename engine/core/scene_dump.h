// The state of a world as JSON: every object with name, tag, activity, world position and
// each Script's fields by name. The same world state gives the same text, byte for byte.
#pragma once

#include <string>

namespace zk::engine {

class World;
// Rounded: numbers to 4 decimals, for reading and for tests. Exact: every number as the
// world holds it, so that two builds' dumps match only when their states match bit for bit.
enum class DumpNumbers { Rounded, Exact };
std::string DumpWorld(const World& world, DumpNumbers numbers = DumpNumbers::Rounded);

}  // namespace zk::engine
