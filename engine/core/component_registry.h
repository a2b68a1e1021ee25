// Component types by the names scene files use: the engine's own and the game's Scripts.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace zk::engine {

// Registers the engine's own components (colliders, sources, widgets, ...); safe to call again.
void RegisterBuiltinComponents();
// A new component of that type name, or none when the name is unknown.
std::unique_ptr<Component> CreateComponent(std::string_view type);
std::vector<std::string> ComponentTypeNames();

}  // namespace zk::engine
