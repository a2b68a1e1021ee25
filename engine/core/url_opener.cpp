// The check of an address before it is opened.
#include "engine/core/url_opener.h"

namespace zk::engine {

namespace {
// Judges an address by its characters and scheme, then cuts out the host; only A to Z are folded,
// so the lower-case copy keeps the original's length and its offsets fit both strings.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
}  // namespace

bool OpenableAddress(const std::string& address, std::string& host) {
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7F) return false;
  const std::string lower = Lower(address);
  std::size_t start = 0;
  std::string end = "/?#:";
  if (lower.rfind("https://", 0) == 0) {
    start = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    start = 7;
  } else if (lower.rfind("mailto:", 0) == 0) {
    // "mailto:" fills indexes 0 to 6, so an '@' at 7 means an empty name.
    const std::size_t at = address.find('@');
    if (at == std::string::npos || at <= 7) return false;
    start = at + 1;
    end = "?";
  } else {
    return false;
  }
  const std::size_t stop = address.find_first_of(end, start);
  host = address.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
  return !host.empty() && host.find('@') == std::string::npos;
}

}  // namespace zk::engine
