// Fuzz target: raw bytes arriving on one connection to the service's HTTP interface (request
// lines, headers, bodies by length or in chunks, several requests kept alive), served from
// memory without a socket, on a fresh in-memory database with one signed-in player whose
// session stands wherever the input says "{session}", and one page origin allowed. Every
// answer written must be one well-formed HTTP/1.1 response of its own, never a server
// failure, or the connection closes; no request body past the body cap reaches the service.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "service/core/service.h"
#include "service/core/sqlite_storage.h"
#include "service/server/http_api.h"
#include "tests/service/memory_http.h"
#include "tests/fuzz/max_length.h"

namespace {

// True when `r` is one whole response: a status line, headers, and exactly the body announced.
bool WellFormed(std::string r, const std::string& method) {
  const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
  if (r.rfind(interim, 0) == 0) r.erase(0, interim.size());
  if (r.size() < 13 || r.rfind("HTTP/1.1 ", 0) != 0 || r[12] != ' ') return false;
  const int status = std::atoi(r.substr(9, 3).c_str());
  if (status < 200 || status >= 500) return false;  // a failure of the service is a fault
  const std::size_t end = r.find("\r\n\r\n");
  if (end == std::string::npos) return false;
  long long length = -1;
  std::string type, encoding;
  for (std::size_t at = r.find("\r\n") + 2; at < end + 2;) {
    const std::size_t eol = r.find("\r\n", at);
    const std::string line = r.substr(at, eol - at);
    const std::size_t colon = line.find(": ");
    if (colon == 0 || colon == std::string::npos || line.find_first_of("\r\n") != std::string::npos) return false;
    const std::string name = line.substr(0, colon), value = line.substr(colon + 2);
    if (name == "Content-Length") length = std::atoll(value.c_str());
    if (name == "Content-Type") type = value;
    if (name == "Content-Encoding") encoding = value;
    at = eol + 2;
  }
  const std::string body = r.substr(end + 4);
  if (status == 204) return length <= 0 && body.empty();  // a page's preflight answered
  if (length < 0 || static_cast<long long>(body.size()) != (method == "HEAD" ? 0 : length)) return false;
  // The interface answers in whole JSON documents, an error as {"error": "..."}.
  if (method == "HEAD" || !encoding.empty()) return true;
  if (type != "application/json") return false;
  const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (!doc.is_object()) return false;
  return status < 400 || (doc.contains("error") && doc["error"].is_string());
}

}  // namespace

// The body cap and as much again past it, with room for the request line, headers and chunk sizes.
extern "C" std::size_t ZarnikFuzzMaxLength() { return zk::service::HttpOptions().maxBodyBytes * 2 + 16 * 1024; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zk::service::SqliteStorage storage(":memory:");
  zk::service::ServiceOptions options;
  options.bcryptCost = 4;  // the cheapest cost: the fuzzer is after the requests, not the hash
  zk::service::Service service(storage, options);
  zk::service::SignedIn player;
  if (!service.SignIn("fuzzer", "token-1", player)) __builtin_trap();
  std::string input(reinterpret_cast<const char*>(data), size);
  const std::string placeholder = "{session}";
  for (std::size_t at = 0; (at = input.find(placeholder, at)) != std::string::npos; at += player.session.size())
    input.replace(at, placeholder.size(), player.session);

  zk::service::HttpOptions http;
  http.allowedOrigins = {"http://localhost:8080"};  // one page allowed, every other refused
  zk::service::HttpApi api(service, http);
  // As the server keeps a connection alive: request after request until it closes or ends.
  const zk::test::MemoryExchange x = zk::test::ServeBytes(api, input);
  for (const zk::service::HttpRequest& req : x.requests)
    if (req.body.size() > zk::service::HttpOptions().maxBodyBytes) __builtin_trap();  // past the body cap
  if (std::getenv("ZARNIK_FUZZ_VERBOSE")) std::fprintf(stderr, "%s\n---\n", x.out.c_str());
  // Each answer on its own, split where the next status line begins.
  std::size_t at = 0, n = 0;
  while (at < x.out.size()) {
    std::size_t next = x.out.find("\r\nHTTP/1.1 ", at);
    // The next answer begins after this one's body, which may itself hold that text: step by
    // the announced length instead.
    const std::size_t headEnd = x.out.find("\r\n\r\n", at);
    if (headEnd == std::string::npos) __builtin_trap();
    const std::size_t lengthAt = x.out.find("Content-Length: ", at);
    if (lengthAt == std::string::npos || lengthAt > headEnd) __builtin_trap();
    const std::string method = n < x.requests.size() ? x.requests[n].method : std::string();
    const std::size_t length = method == "HEAD" ? 0 : std::strtoull(x.out.c_str() + lengthAt + 16, nullptr, 10);
    next = headEnd + 4 + length;
    if (next > x.out.size() || !WellFormed(x.out.substr(at, next - at), method)) __builtin_trap();
    at = next;
    ++n;
  }
  return 0;
}
