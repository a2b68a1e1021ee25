/*
 * Turns results into JSON answers and takes typed values out of a request's body and query. The
 * Get functions work on the object ParseBody has filled, and look each field up through Field.
 * Failures go through Fail to Answer, which sets the status, so a caller must stop at the first
 * false: the error is already in `res`. An absent optional field counts as success and leaves
 * `out` as it was, so callers put the default there beforehand.
 */
#include "service/server/json_answers.h"

#include <cstdlib>
#include <limits>

#include "service/server/http_errors.h"

namespace zk::service {

using nlohmann::json;

void Answer(HttpResponse& res, int status, const json& body) {
  res.status = status;
  res.SetContent(body.dump(), "application/json");
}

void Fail(HttpResponse& res, int status, const std::string& message) { Answer(res, status, json{{"error", message}}); }

bool Reply(HttpResponse& res, const Status& s) {
  if (!s) Fail(res, HttpStatusOf(s.kind), s.message);
  return static_cast<bool>(s);
}

std::string BearerOf(const HttpRequest& req) {
  const std::string h = req.Header("Authorization");
  const std::string prefix = "Bearer ";
  return h.rfind(prefix, 0) == 0 ? h.substr(prefix.size()) : std::string();
}

bool ParseBody(const HttpRequest& req, HttpResponse& res, json& out) {
  // A compressed body would be unpacked past the body cap: none is taken.
  for (const std::string& coding : req.Headers("Content-Encoding")) {
    if (coding != "identity") {
      Fail(res, 415, "request bodies are taken uncompressed only");
      return false;
    }
  }
  // With exceptions switched off, bad JSON comes back as a discarded value instead of a throw, so
  // it has to be tested before anything else looks at `out`.
  out = json::parse(req.body, nullptr, false);
  if (out.is_discarded()) {
    Fail(res, 400, "the request body is not valid JSON");
    return false;
  }
  if (!out.is_object()) {
    Fail(res, 400, "the request body must be a JSON object");
    return false;
  }
  return true;
}

namespace {
// The field, or null after an error answer (or when it is absent and not required).
const json* Field(const json& body, const char* field, HttpResponse& res, bool required) {
  // A field that is present but null is found here, so {"name": null} goes on to the type check
  // and fails there even when the field is optional.
  auto it = body.find(field);
  if (it != body.end()) return &*it;
  if (required) Fail(res, 400, std::string("the field \"") + field + "\" is missing");
  return nullptr;
}
bool Wrong(HttpResponse& res, const char* field, const char* should) {
  Fail(res, 400, std::string("the field \"") + field + "\" " + should);
  return false;
}
}  // namespace

bool GetString(const json& body, const char* field, std::string& out, HttpResponse& res, bool required) {
  const json* v = Field(body, field, res, required);
  if (!v) return !required;
  if (!v->is_string()) return Wrong(res, field, "must be a text");
  out = v->get<std::string>();
  return true;
}

bool GetInt(const json& body, const char* field, int& out, HttpResponse& res, bool required) {
  const json* v = Field(body, field, res, required);
  if (!v) return !required;
  if (!v->is_number_integer()) return Wrong(res, field, "must be a whole number");
  // The parser keeps non-negative numbers as unsigned, and they are compared as such:
  // 18446744073709551615 read as signed would be -1 and pass the range check below.
  if (v->is_number_unsigned()) {
    if (v->get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
      return Wrong(res, field, "is out of range");
    out = static_cast<int>(v->get<unsigned long long>());
    return true;
  }
  const long long n = v->get<long long>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    return Wrong(res, field, "is out of range");
  out = static_cast<int>(n);
  return true;
}

bool GetBool(const json& body, const char* field, bool& out, HttpResponse& res) {
  const json* v = Field(body, field, res, false);
  if (!v) return true;
  if (!v->is_boolean()) return Wrong(res, field, "must be true or false");
  out = v->get<bool>();
  return true;
}

bool QueryInt(const HttpRequest& req, const char* name, int fallback, int& out, HttpResponse& res) {
  out = fallback;
  if (!req.HasParam(name)) return true;
  const std::string v = req.Param(name);
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  // At most nine characters are taken, so the largest value, 999999999, fits an int and the cast
  // below loses nothing. Empty text needs its own test, because strtol stops at its end just as
  // after a good number.
  if (v.empty() || v.size() > 9 || *end != '\0') {
    Fail(res, 400, std::string("the parameter \"") + name + "\" must be a whole number");
    return false;
  }
  out = static_cast<int>(n);
  return true;
}

}  // namespace zk::service
