// The service's routes: a handler per method and path, registered by resource.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "service/server/http_message.h"

namespace zk::service {

using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;

class Router {
 public:
  void Add(const std::string& method, const std::string& path, Handler handler);
  void Get(const std::string& path, Handler h) { Add("GET", path, std::move(h)); }
  void Post(const std::string& path, Handler h) { Add("POST", path, std::move(h)); }
  void Put(const std::string& path, Handler h) { Add("PUT", path, std::move(h)); }
  void Delete(const std::string& path, Handler h) { Add("DELETE", path, std::move(h)); }

  enum class Match { kFound, kNoPath, kNoMethod };
  // The handler of a method on a path; kNoMethod when the path has others only. A registered
  // path's segment in braces ("/v1/runs/{id}") stands for any one segment; `route`, when given,
  // is set to the registered path that matched.
  Match Find(const std::string& method, const std::string& path, const Handler*& out,
             std::string* route = nullptr) const;
  // The paths registered, each once, in order (the request log names its route by them).
  std::vector<std::string> Paths() const;

 private:
  struct Route {
    std::string method, path;
    Handler handler;
  };
  std::vector<Route> routes_;
};

}  // namespace zk::service
