// The event trace: what the game did that a player would see or hear, or that leaves the
// game (sounds, animator triggers, scene loads, game-service calls and answers, notices, web
// requests, opened addresses, quitting, screenshots, video sources). Listeners get every
// event with its frame and game time; the headless runner writes them as JSON lines.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zk::engine {

// A field's value: nothing (JSON null), text, number, whole number, flag or a list of texts.
using TraceValue = std::variant<std::monostate, std::string, double, long long, bool, std::vector<std::string>>;
using TraceFields = std::vector<std::pair<std::string, TraceValue>>;

struct TraceEvent {
  long long frame = 0;
  double gameTime = 0;
  std::string event;   // "sound.play", "service.call", ...
  TraceFields fields;  // in the order the engine wrote them
  // The field of that key, or none.
  const TraceValue* Get(const std::string& key) const;
  // The field as text (numbers and flags written as in JSON); empty when absent.
  std::string Text(const std::string& key) const;
};

using TraceListener = std::function<void(const TraceEvent&)>;

// One JSON object on one line: {"frame":..,"time":..,"event":..,<fields>}.
std::string TraceLine(const TraceEvent& event);

}  // namespace zk::engine
