#include "service/server/router.h"

#include <algorithm>

namespace zk::service {

void Router::Add(const std::string& method, const std::string& path, Handler handler) {
  routes_.push_back({method, path, std::move(handler)});
}

Router::Match Router::Find(const std::string& method, const std::string& path, const Handler*& out) const {
  Match match = Match::kNoPath;
  for (const Route& r : routes_) {
    if (r.path != path) continue;
    if (r.method == method) {
      out = &r.handler;
      return Match::kFound;
    }
    match = Match::kNoMethod;
  }
  return match;
}

std::vector<std::string> Router::Paths() const {
  std::vector<std::string> out;
  for (const Route& r : routes_)
    if (std::find(out.begin(), out.end(), r.path) == out.end()) out.push_back(r.path);
  return out;
}

}  // namespace zk::service
