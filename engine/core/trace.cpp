// Trace events as JSON lines.
#include "engine/core/trace.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace zk::engine {

namespace {
using ojson = nlohmann::ordered_json;

ojson ToJson(const TraceValue& v) {
  return std::visit(
      [](const auto& x) -> ojson {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return nullptr;
        } else if constexpr (std::is_same_v<T, double>) {
          // Four decimals: 0.123456 becomes 0.1235.
          const double r = std::round(x * 10000.0) / 10000.0;
          // A tiny negative such as -0.00001 rounds to minus zero, which this turns into plain
          // 0.0.
          return r == 0 ? 0.0 : r;
        } else {
          return ojson(x);
        }
      },
      v);
}
}  // namespace

const TraceValue* TraceEvent::Get(const std::string& key) const {
  // The first match wins if a key occurs twice.
  for (const auto& [k, v] : fields)
    if (k == key) return &v;
  return nullptr;
}

std::string TraceEvent::Text(const std::string& key) const {
  const TraceValue* v = Get(key);
  if (!v) return {};
  // Texts come back without JSON quotes; a field that holds nothing gives "null", unlike an absent
  // one.
  if (const auto* s = std::get_if<std::string>(v)) return *s;
  return ToJson(*v).dump();
}

std::string TraceLine(const TraceEvent& e) {
  ojson j = ojson::object();
  j["frame"] = e.frame;
  j["time"] = ToJson(TraceValue(e.gameTime));
  j["event"] = e.event;
  for (const auto& [k, v] : e.fields) j[k] = ToJson(v);
  // Invalid UTF-8 is written as the replacement character; the default handler would throw and
  // lose the line.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace zk::engine
