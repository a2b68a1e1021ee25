/*
 * Turns a connection's bytes into whole requests and writes answers back as bytes. Append fills
 * buffer_, and Next takes from it in two stages: ParseHead checks the head once and settles the
 * framing, the body cap and keep-alive, then the body is awaited by length or through ReadChunks.
 * The half-read request stays in pending_ between calls, with haveHead_ telling which stage is
 * due. A refusal at either stage is final for the reader.
 */
#include "service/server/request_reader.h"

#include <algorithm>
#include <cctype>

namespace zk::service {

namespace {
bool IsTokenChar(unsigned char c) {
  // The view leaves out the literal's closing zero, so a zero byte is not taken for a token
  // character.
  return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One pass, so decoded text is not decoded again: "%2541" becomes "%41". "%2F" gives 2 * 16 + 15 =
// 47, a slash; an incomplete or non-hex escape such as "%zz" is kept as written.
std::string Decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}
}  // namespace

// Names keep their order and their repeats. Empty parts are skipped, so "a=1&&b" gives a with "1"
// and b with an empty value; only the first '=' splits, so later ones belong to the value.
HeaderList ParseQuery(const std::string& query) {
  HeaderList out;
  std::size_t at = 0;
  while (at <= query.size()) {
    std::size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string_view part(query.data() + at, end - at);
    if (!part.empty()) {
      const std::size_t eq = part.find('=');
      if (eq == std::string_view::npos) out.emplace_back(Decode(part), "");
      else out.emplace_back(Decode(part.substr(0, eq)), Decode(part.substr(eq + 1)));
    }
    at = end + 1;
  }
  return out;
}

// Sets the sticky refusal that Next checks first. The buffer is dropped because, once framing is
// in doubt, the start of the next request can't be told.
RequestReader::Result RequestReader::Refuse(int status, std::string message) {
  refused_ = true;
  refusedStatus_ = status;
  refusedMessage_ = std::move(message);
  keepAlive_ = false;
  buffer_.clear();
  return Result::kRefused;
}

bool RequestReader::ParseHead(const std::string& head, HttpRequest& out) {
  // The request line: METHOD SP target SP HTTP/1.x
  const std::size_t lineEnd = head.find("\r\n");
  const std::string line = head.substr(0, lineEnd);
  const std::size_t sp1 = line.find(' ');
  const std::size_t sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
  // Exactly two spaces are accepted; a third would leave it unclear where the target ends.
  if (sp1 == std::string::npos || sp2 == std::string::npos || line.find(' ', sp2 + 1) != std::string::npos) {
    Refuse(400, "the request line is malformed");
    return false;
  }
  out.method = line.substr(0, sp1);
  const std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string version = line.substr(sp2 + 1);
  if (out.method.empty() || !std::all_of(out.method.begin(), out.method.end(), [](char c) {
        return IsTokenChar(static_cast<unsigned char>(c));
      })) {
    Refuse(400, "the request line is malformed");
    return false;
  }
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    Refuse(400, version.rfind("HTTP/", 0) == 0 ? "only HTTP/1.1 and HTTP/1.0 are spoken here"
                                               : "the request line is malformed");
    return false;
  }
  if (target.size() > limits_.maxTargetBytes) {
    Refuse(414, "the address is too long");
    return false;
  }
  if (target.empty() || target[0] != '/' ||
      std::any_of(target.begin(), target.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; })) {
    Refuse(400, "the request's address is malformed");
    return false;
  }
  const std::size_t q = target.find('?');
  // The path is kept undecoded, so "%2F" in it does not become a segment separator; only the query
  // is decoded.
  out.path = target.substr(0, q);
  out.query = q == std::string::npos ? HeaderList() : ParseQuery(target.substr(q + 1));
  // Must be settled before the framing checks below and before ReadChunks, which both measure
  // against it. If several entries match, the last one wins.
  bodyLimit_ = limits_.maxBodyBytes;
  for (const RouteBodyLimit& l : limits_.largerBodies)
    if (l.method == out.method && l.path == out.path) bodyLimit_ = l.maxBodyBytes;
  // The version gives the default, which a Connection header may override below. Parsing the next
  // head overwrites it, so KeepAlive has to be asked before Next moves on to another request.
  keepAlive_ = version == "HTTP/1.1";

  // The headers.
  std::size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (at < head.size()) {
    std::size_t end = head.find("\r\n", at);
    if (end == std::string::npos) end = head.size();
    const std::string_view h(head.data() + at, end - at);
    at = end + 2;
    if (h.empty()) continue;
    // Checked before adding, so exactly maxHeaders headers pass and one more is refused.
    if (out.headers.size() >= limits_.maxHeaders) {
      Refuse(431, "the request has too many headers");
      return false;
    }
    // The name must be all token characters up to the colon, which also refuses "Host : x" and
    // continuation lines that begin with a space.
    const std::size_t colon = h.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        !std::all_of(h.begin(), h.begin() + static_cast<long>(colon),
                     [](char c) { return IsTokenChar(static_cast<unsigned char>(c)); })) {
      Refuse(400, "a header of the request is malformed");
      return false;
    }
    const std::string_view value = h.substr(colon + 1);
    // A zero byte would end the value early for some readers and not for others; a bare CR or
    // LF would split it: either is refused, never cut.
    for (char c : value) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u == 0) {
        Refuse(400, "a header value holds a zero byte");
        return false;
      }
      if ((u < 0x20 && c != '\t') || u == 0x7f) {
        Refuse(400, "a header value holds a control character");
        return false;
      }
    }
    out.headers.emplace_back(std::string(h.substr(0, colon)), Trim(value));
  }

  // How the body is framed.
  const std::vector<std::string> lengths = out.Headers("Content-Length");
  const std::vector<std::string> codings = out.Headers("Transfer-Encoding");
  // With both present, two readers could disagree on where the body ends and the next request
  // begins.
  if (!codings.empty() && !lengths.empty()) {
    Refuse(400, "a request may not have both a Content-Length and chunks");
    return false;
  }
  chunked_ = false;
  contentLength_ = 0;
  if (!codings.empty()) {
    if (codings.size() != 1 || Lower(codings[0]) != "chunked") {
      Refuse(400, "request bodies are taken whole or in chunks only");
      return false;
    }
    chunked_ = true;
  }
  // Repeats are compared as text: "5" twice passes, "5" and "05" do not.
  for (const std::string& l : lengths) {
    if (l != lengths[0]) {
      Refuse(400, "the request has two different Content-Length headers");
      return false;
    }
    // Eighteen digits stay below 10^18, which fits an unsigned long long, so stoull below can't
    // overflow or throw.
    if (l.empty() || l.size() > 18 || !std::all_of(l.begin(), l.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      Refuse(400, "the Content-Length is not a number");
      return false;
    }
  }
  if (!lengths.empty()) contentLength_ = std::stoull(lengths[0]);
  // Refuses on the announced length, before any body is awaited. A chunked request has length 0
  // here and is measured in ReadChunks instead.
  if (contentLength_ > bodyLimit_) {
    Refuse(413, "the request body is larger than allowed");
    return false;
  }
  expectContinue_ = Lower(out.Header("Expect")) == "100-continue";
  const std::string connection = Lower(out.Header("Connection"));
  // "close" wins when the header names both.
  if (connection.find("close") != std::string::npos) keepAlive_ = false;
  else if (connection.find("keep-alive") != std::string::npos) keepAlive_ = true;
  return true;
}

// Consumes a chunk only when it is complete, so after kNeedMore the same size line is simply read
// again. For "5\r\nhello\r\n" the line ends at 1, the data starts at 3, and 3 + 5 + 2 = 10 bytes
// must be in.
RequestReader::Result RequestReader::ReadChunks(HttpRequest& out) {
  for (;;) {
    const std::size_t lineEnd = buffer_.find("\r\n", chunkScan_);
    if (lineEnd == std::string::npos) {
      // Bounds the wait for a size line, which could otherwise grow without end.
      if (buffer_.size() - chunkScan_ > 64) return Refuse(400, "a chunk of the request body is malformed");
      return Result::kNeedMore;
    }
    std::string sizeText = buffer_.substr(chunkScan_, lineEnd - chunkScan_);
    sizeText = sizeText.substr(0, sizeText.find(';'));  // chunk extensions are ignored
    sizeText = Trim(sizeText);
    // Eight hex digits give at most 4294967295, so stoul can't throw; signs and "0x" are refused,
    // though stoul would take them.
    if (sizeText.empty() || sizeText.size() > 8 ||
        !std::all_of(sizeText.begin(), sizeText.end(), [](char c) { return HexDigit(c) >= 0; }))
      return Refuse(400, "a chunk of the request body is malformed");
    const std::size_t size = std::stoul(sizeText, nullptr, 16);
    // Counted as soon as a chunk is announced, so a body past the cap is refused before it comes.
    if (chunkBody_.size() + size > bodyLimit_) return Refuse(413, "the request body is larger than allowed");
    const std::size_t dataAt = lineEnd + 2;
    if (size == 0) {
      // The last chunk, then trailer lines up to an empty one.
      const std::size_t end = buffer_.find("\r\n\r\n", lineEnd);
      // No trailers: the empty line follows at once. Otherwise the trailers are dropped up to
      // their empty line and never join the request's headers.
      if (buffer_.compare(dataAt, 2, "\r\n") == 0) {
        buffer_.erase(0, dataAt + 2);
      } else if (end != std::string::npos) {
        buffer_.erase(0, end + 4);
      } else {
        if (buffer_.size() - dataAt > limits_.maxHeadBytes) return Refuse(431, "the request's trailers are too large");
        return Result::kNeedMore;
      }
      expectContinue_ = false;
      // The move replaces the whole request, so the body has to be set after it.
      out = std::move(pending_);
      out.body = std::move(chunkBody_);
      chunkBody_.clear();
      haveHead_ = false;
      return Result::kRequest;
    }
    if (buffer_.size() < dataAt + size + 2) return Result::kNeedMore;
    if (buffer_.compare(dataAt + size, 2, "\r\n") != 0) return Refuse(400, "a chunk of the request body is malformed");
    chunkBody_.append(buffer_, dataAt, size);
    chunkScan_ = dataAt + size + 2;
    // What is decoded leaves the buffer, so it never holds more than a chunk or two.
    buffer_.erase(0, chunkScan_);
    chunkScan_ = 0;
  }
}

RequestReader::Result RequestReader::Next(HttpRequest& out) {
  if (refused_) return Result::kRefused;
  if (!haveHead_) {
    // Empty lines before a request are allowed and skipped.
    while (buffer_.rfind("\r\n", 0) == 0) buffer_.erase(0, 2);
    // The head waits for its empty line. Its size is checked both while that is missing and once
    // it is found, since one Append may bring an oversized head complete.
    const std::size_t end = buffer_.find("\r\n\r\n");
    if (end == std::string::npos) {
      if (buffer_.size() > limits_.maxHeadBytes) return Refuse(431, "the request's headers are larger than allowed");
      return Result::kNeedMore;
    }
    if (end > limits_.maxHeadBytes) return Refuse(431, "the request's headers are larger than allowed");
    pending_ = HttpRequest();
    // A copy, because Refuse clears buffer_ while ParseHead is still using the head.
    const std::string head = buffer_.substr(0, end);
    if (!ParseHead(head, pending_)) {
      out = std::move(pending_);
      return Result::kRefused;
    }
    // Removes only the head and its empty line; what follows is the body or later requests.
    buffer_.erase(0, end + 4);
    haveHead_ = true;
    continued_ = false;
    chunkScan_ = 0;
    chunkBody_.clear();
  }
  if (chunked_) {
    const Result r = ReadChunks(out);
    // ReadChunks leaves pending_ alone on refusal, so the caller still gets the request's headers.
    if (r == Result::kRefused) out = std::move(pending_);
    return r;
  }
  // Without a body the length is 0, so the request is complete as soon as its head is.
  if (buffer_.size() < contentLength_) return Result::kNeedMore;
  expectContinue_ = false;
  out = std::move(pending_);
  out.body = buffer_.substr(0, contentLength_);
  // Pipelined bytes stay behind, so Next may yield another request without a new Append.
  buffer_.erase(0, contentLength_);
  haveHead_ = false;
  return Result::kRequest;
}

std::string WriteResponse(const HttpResponse& res, bool close, bool head) {
  std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + ReasonPhrase(res.status) + "\r\n";
  for (const auto& [name, value] : res.headers) out += name + ": " + value + "\r\n";
  if (!res.contentType.empty()) out += "Content-Type: " + res.contentType + "\r\n";
  // A HEAD answer still states the size of the body it leaves out.
  out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
  out += "Strict-Transport-Security: max-age=31536000\r\n";
  out += "Cache-Control: no-store\r\n";
  out += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
  out += "\r\n";
  if (!head) out += res.body;
  return out;
}

}  // namespace zk::service
