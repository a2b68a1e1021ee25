/*
 * Matches a request's method and path against the registered routes, scanned in the order they
 * were added. The first route fitting both wins, so a literal path must be added before a braces
 * pattern that also covers it.
 */
#include "service/server/router.h"

#include <algorithm>

namespace zk::service {

void Router::Add(const std::string& method, const std::string& path, Handler handler) {
  routes_.push_back({method, path, std::move(handler)});
}

namespace {
// Whether `path` is `pattern`, a segment in braces matching any one non-empty segment.
bool PathMatches(std::string_view pattern, std::string_view path) {
  while (!pattern.empty() && !path.empty()) {
    const std::size_t p = pattern.find('/', 1), q = path.find('/', 1);
    const std::string_view ps = pattern.substr(0, p), qs = path.substr(0, q);
    // Segments keep their leading slash, so "/{id}" is a wildcard but "/{}", three characters
    // long, is literal. A bare "/" is an empty segment and does not match one.
    const bool any = ps.size() > 3 && ps[1] == '{' && ps.back() == '}';
    if (any ? qs.size() < 2 : ps != qs) return false;
    pattern = p == std::string_view::npos ? std::string_view() : pattern.substr(p);
    path = q == std::string_view::npos ? std::string_view() : path.substr(q);
  }
  return pattern.empty() && path.empty();
}
}  // namespace

Router::Match Router::Find(const std::string& method, const std::string& path, const Handler*& out,
                           std::string* route) const {
  Match match = Match::kNoPath;
  for (const Route& r : routes_) {
    if (r.path != path && !PathMatches(r.path, path)) continue;
    if (route) *route = r.path;
    if (r.method == method) {
      // Points into routes_, so a later Add may invalidate it.
      out = &r.handler;
      return Match::kFound;
    }
    // Keeps looking, as a later route may have the method.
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
