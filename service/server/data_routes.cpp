// The data store: a value under a key, the caller's own or the global one.
#include "service/server/http_api.h"
#include "service/server/json_answers.h"

namespace zk::service {

void HttpApi::RegisterDataRoutes() {
  router_.Put("/v1/data", RequireSession(&HttpApi::PutData));
  router_.Get("/v1/data", RequireSession(&HttpApi::GetData));
}

// The checks run left to right and stop at the first failure, so SetData is called only with a
// body that parsed and fields that were all read.
void HttpApi::PutData(const Caller& caller, const HttpRequest& req, HttpResponse& res) {
  nlohmann::json body;
  std::string key, value;
  bool global = false;
  if (!ParseBody(req, res, body) || !GetString(body, "key", key, res) || !GetString(body, "value", value, res) ||
      !GetBool(body, "global", global, res))
    return;
  if (Reply(res, service_.SetData(caller.account, key, value, global))) Answer(res, 200, nlohmann::json::object());
}

// A missing key reaches the service as an empty string, since Param does not tell the two apart.
void HttpApi::GetData(const Caller& caller, const HttpRequest& req, HttpResponse& res) {
  const std::string key = req.Param("key");
  // Only the exact texts "1" and "true" choose the global value; "TRUE", "yes" or no parameter at
  // all read the caller's own.
  const bool global = req.Param("global") == "1" || req.Param("global") == "true";
  std::string value;
  if (Reply(res, service_.GetData(caller.account, key, global, value))) Answer(res, 200, {{"value", value}});
}

}  // namespace zk::service
