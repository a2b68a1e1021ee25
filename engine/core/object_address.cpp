// Object paths and addresses.
#include "engine/core/object_address.h"

#include <cstdlib>
#include <vector>

#include "engine/core/world.h"

namespace zk::engine {

namespace {

struct Segment {
  std::string name;
  int occurrence = 0;  // 1-based; 0: the first
};

// "Name#3" -> {"Name", 3}; a "#" not followed by a positive whole number is part of the name.
Segment ParseSegment(std::string_view text) {
  Segment s{std::string(text), 0};
  const std::size_t hash = text.rfind('#');
  if (hash == std::string_view::npos || hash + 1 >= text.size()) return s;
  int n = 0;
  for (std::size_t i = hash + 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9' || n > 1000000) return s;
    n = n * 10 + (text[i] - '0');
  }
  if (n <= 0) return s;
  s.name = std::string(text.substr(0, hash));
  s.occurrence = n;
  return s;
}

std::vector<Segment> ParseAddress(std::string_view address) {
  std::vector<Segment> out;
  std::size_t start = 0;
  while (start <= address.size()) {
    const std::size_t slash = address.find('/', start);
    const std::string_view part =
        address.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    out.push_back(ParseSegment(part));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return out;
}

// Keeps the occurrence-th of `found` (all of them when none is asked for).
void Pick(std::vector<SceneObject*>& found, int occurrence) {
  if (occurrence <= 0) return;
  if (static_cast<std::size_t>(occurrence) > found.size()) {
    found.clear();
    return;
  }
  SceneObject* one = found[static_cast<std::size_t>(occurrence - 1)];
  found.assign(1, one);
}

}  // namespace

std::string ObjectPath(const SceneObject& object) {
  std::vector<const SceneObject*> chain;
  for (const SceneObject* o = &object; o; o = o->Parent()) chain.push_back(o);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->Name();
  }
  return path;
}

SceneObject* FindByAddress(const World& world, std::string_view address, std::string* why) {
  if (SceneObject* exact = world.FindByName(address)) return exact;
  const std::vector<Segment> segments = ParseAddress(address);
  for (const Segment& s : segments)
    if (s.name.empty()) {
      if (why) *why = "\"" + std::string(address) + "\" has an empty name in it";
      return nullptr;
    }

  const auto live = [](const SceneObject* o) { return !o->IsDestroyed(); };
  const Segment& first = segments.front();
  // Follows the path down from the objects that carry its first name.
  const auto resolve = [&](bool rootsOnly) {
    std::vector<SceneObject*> found;
    for (SceneObject* o : world.Objects())
      if ((!rootsOnly || !o->Parent()) && live(o) && o->Name() == first.name) found.push_back(o);
    Pick(found, first.occurrence);
    for (std::size_t i = 1; i < segments.size() && !found.empty(); ++i) {
      std::vector<SceneObject*> next;
      for (SceneObject* parent : found)
        for (SceneObject* c : parent->Children())
          if (live(c) && c->Name() == segments[i].name) next.push_back(c);
      Pick(next, segments[i].occurrence);
      found.swap(next);
    }
    return found;
  };
  // A path starts at a root when one fits; else at any object of its first name.
  std::vector<SceneObject*> found;
  if (segments.size() > 1) found = resolve(true);
  if (found.empty()) found = resolve(false);
  if (found.empty()) {
    if (why) {
      if (segments.size() == 1 && first.occurrence == 0) *why = "no object named \"" + std::string(address) + "\"";
      else *why = "no object at \"" + std::string(address) + "\"";
    }
    return nullptr;
  }
  return found.front();
}

}  // namespace zk::engine
