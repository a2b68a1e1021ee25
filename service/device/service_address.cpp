/*
 * Decides whether an address given by the page may replace the configured one. The address is
 * split into host and port by hand, and the host must equal one of three loopback names exactly.
 */
#include "service/device/service_address.h"

#include <cstdlib>

namespace zk::service {

bool IsLoopbackServiceUrl(const std::string& url) {
  const std::string scheme = "https://";
  if (url.rfind(scheme, 0) != 0) return false;
  std::string rest = url.substr(scheme.size());
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::string host = rest, port;
  // Matched whole, because the colons inside the brackets would mislead the search for the port.
  if (rest.rfind("[::1]", 0) == 0) {
    host = "[::1]";
    port = rest.substr(host.size());
  } else if (const std::size_t colon = rest.find(':'); colon != std::string::npos) {
    host = rest.substr(0, colon);
    port = rest.substr(colon);
  }
  if (host != "localhost" && host != "127.0.0.1" && host != "[::1]") return false;
  if (port.empty()) return true;
  // The port still has its colon, so "localhost:" is refused and at most five digits reach strtol;
  // 65536 then fails the range check.
  if (port[0] != ':' || port.size() < 2 || port.size() > 6) return false;
  for (std::size_t i = 1; i < port.size(); ++i)
    if (port[i] < '0' || port[i] > '9') return false;
  const long number = std::strtol(port.c_str() + 1, nullptr, 10);
  return number >= 1 && number <= 65535;
}

std::string ChooseServiceUrl(const std::string& pageParameter, const std::string& setting, std::string& notice) {
  notice.clear();
  if (pageParameter.empty()) return setting;
  if (IsLoopbackServiceUrl(pageParameter)) return pageParameter;
  notice = "The page's ?service= address must be a game service on this machine, such as "
           "https://localhost:8443 (got \"" + pageParameter + "\").";
  return setting;
}

}  // namespace zk::service
