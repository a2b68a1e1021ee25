// Reading a request's JSON body and query, and writing JSON answers: each failure is an error
// answer {"error": "..."} saying which field is wrong, and the reader returns false.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "service/core/service.h"
#include "service/server/http_message.h"

namespace zk::service {

void Answer(HttpResponse& res, int status, const nlohmann::json& body);
void Fail(HttpResponse& res, int status, const std::string& message);
// False (with its error answer) when `s` is a failure.
bool Reply(HttpResponse& res, const Status& s);

// The session token of "Authorization: Bearer SESSION", or empty.
std::string BearerOf(const HttpRequest& req);
// The JSON object of a request body, taken uncompressed only.
bool ParseBody(const HttpRequest& req, HttpResponse& res, nlohmann::json& out);
// A field of the body; a missing field is an error only when `required`.
bool GetString(const nlohmann::json& body, const char* field, std::string& out, HttpResponse& res,
               bool required = true);
bool GetInt(const nlohmann::json& body, const char* field, int& out, HttpResponse& res, bool required = true);
bool GetBool(const nlohmann::json& body, const char* field, bool& out, HttpResponse& res);
// A query parameter as a small whole number, or `fallback` when absent.
bool QueryInt(const HttpRequest& req, const char* name, int fallback, int& out, HttpResponse& res);

}  // namespace zk::service
