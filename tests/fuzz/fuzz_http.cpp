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

  zk::test::MemoryServer server;
  zk::service::HttpOptions http;
  http.allowedOrigins = {"http://localhost:8080"};  // one page allowed, every other refused
  zk::service::HttpApi api(service, http);
  api.Mount(server);
  std::string method;
  server.set_logger([&method](const httplib::Request& req, const httplib::Response&) {
    method = req.method;
    if (req.body.size() > zk::service::HttpOptions().maxBodyBytes) __builtin_trap();  // past the body cap
  });
  zk::test::MemoryConnection connection(input);
  // As the server keeps a connection alive: request after request until it closes or ends.
  for (int count = 16; count > 0 && !connection.AtEnd(); --count) {
    const std::size_t before = connection.out.size();
    bool closed = false;
    method.clear();
    const bool served = server.Serve(connection, count == 1, closed);
    const std::string written = connection.out.substr(before);
    if (std::getenv("ZARNIK_FUZZ_VERBOSE")) std::fprintf(stderr, "%s %s\n---\n", method.c_str(), written.c_str());
    if (written.empty() ? served && !closed : !WellFormed(written, method)) __builtin_trap();
    if (!served || closed) break;
  }
  return 0;
}
