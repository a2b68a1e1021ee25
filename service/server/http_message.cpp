/*
 * Looks up and changes the named values of requests and answers. Headers and query parameters
 * share one list type and one search, which differ only in case: header names match in any case,
 * query names exactly. Lists keep their order and may repeat a name, and a single lookup takes the
 * first match.
 */
#include "service/server/http_message.h"

#include <algorithm>
#include <cctype>

namespace zk::service {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which a plain char above 127 can be, hence
           // the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

namespace {
// The pointer leads into the list and holds only until the list changes; null means absent, which
// an empty value does not.
const std::string* Find(const HeaderList& list, std::string_view name, bool anyCase) {
  for (const auto& [n, v] : list)
    if (anyCase ? SameName(n, name) : n == name) return &v;
  return nullptr;
}
}  // namespace

bool HttpRequest::HasHeader(std::string_view name) const { return Find(headers, name, true) != nullptr; }
// A missing header and an empty one look the same here; HasHeader tells them apart.
std::string HttpRequest::Header(std::string_view name) const {
  const std::string* v = Find(headers, name, true);
  return v ? *v : std::string();
}
// For a header sent more than once, where Header would show only the first.
std::vector<std::string> HttpRequest::Headers(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& [n, v] : headers)
    if (SameName(n, name)) out.push_back(v);
  return out;
}
bool HttpRequest::HasParam(std::string_view name) const { return Find(query, name, false) != nullptr; }
std::string HttpRequest::Param(std::string_view name) const {
  const std::string* v = Find(query, name, false);
  return v ? *v : std::string();
}

bool HttpResponse::HasHeader(std::string_view name) const { return Find(headers, name, true) != nullptr; }
void HttpResponse::SetHeader(const std::string& name, const std::string& value) {
  // Removing before adding leaves a single entry, so setting "Vary" also replaces an earlier
  // "vary". The new one goes to the end of the list.
  std::erase_if(headers, [&](const auto& h) { return SameName(h.first, name); });
  headers.emplace_back(name, value);
}

const char* ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    // Statuses not listed take a phrase from their class: 302 gives "OK", 418 "Bad Request" and
    // 502 "Internal Server Error".
    default: return status < 400 ? "OK" : status < 500 ? "Bad Request" : "Internal Server Error";
  }
}

}  // namespace zk::service
