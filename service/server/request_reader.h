// Reads HTTP/1.1 requests from the bytes of one connection, as they come: request after
// request (pipelined ones in order), each whole before it is handed on. A request past a limit
// or not plainly well formed is refused as soon as that is known, before its body is read
// whole, and the connection is then closed: a body past the cap however it is framed (a
// Content-Length, chunks), a zero byte or a control character in a header, two different
// Content-Length headers, a Content-Length beside chunks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "service/server/http_message.h"

namespace zk::service {

// A route that takes larger bodies than the rest, with its own cap.
struct RouteBodyLimit {
  std::string method, path;
  std::size_t maxBodyBytes = 0;
};

struct RequestLimits {
  std::size_t maxBodyBytes = 16 * 1024;
  std::vector<RouteBodyLimit> largerBodies;  // by exact method and path
  std::size_t maxHeadBytes = 16 * 1024;  // the request line and headers together
  std::size_t maxTargetBytes = 4 * 1024;
  std::size_t maxHeaders = 100;
};

class RequestReader {
 public:
  explicit RequestReader(RequestLimits limits = {}) : limits_(limits) {}

  void Append(const char* data, std::size_t size) { buffer_.append(data, size); }

  enum class Result { kNeedMore, kRequest, kRefused };
  // The next whole request, when its bytes are in. After kRefused, RefusedStatus and
  // RefusedMessage say why, `out` holds what was read of the request (its headers, for the
  // answer's origin) and nothing more is read from the connection.
  Result Next(HttpRequest& out);
  int RefusedStatus() const { return refusedStatus_; }
  const std::string& RefusedMessage() const { return refusedMessage_; }
  // Whether the connection stays open after the answer to the last request.
  bool KeepAlive() const { return keepAlive_; }
  // The client waits for a go-ahead before sending the body ("Expect: 100-continue"): true
  // once, while the body has not come.
  bool TakeContinue() {
    const bool c = expectContinue_ && haveHead_ && !continued_;
    if (c) continued_ = true;
    return c;
  }
  // Bytes of a request not yet whole are waiting.
  bool Started() const { return !buffer_.empty(); }

 private:
  Result Refuse(int status, std::string message);
  bool ParseHead(const std::string& head, HttpRequest& out);
  // Decodes chunks from the buffer past the head; kNeedMore until the last chunk is in.
  Result ReadChunks(HttpRequest& out);

  RequestLimits limits_;
  std::string buffer_;
  // The request being read: its head is parsed once, then its body waited for.
  bool haveHead_ = false;
  HttpRequest pending_;
  bool chunked_ = false;
  std::size_t contentLength_ = 0;
  std::size_t bodyLimit_ = 0;  // the cap of the request being read (its route's, or the default)
  std::size_t chunkScan_ = 0;  // chunked: how far the buffer has been decoded
  std::string chunkBody_;
  bool keepAlive_ = true;
  bool expectContinue_ = false, continued_ = false;
  bool refused_ = false;
  int refusedStatus_ = 0;
  std::string refusedMessage_;
};

// The bytes of an answer. `close`: the connection closes after it; `head`: the answer to a
// HEAD request, its body left out. Every answer says HSTS (the service is HTTPS only), is never
// kept by a cache, and is never compressed (secrets travel in bodies).
std::string WriteResponse(const HttpResponse& res, bool close, bool head = false);

// Splits "a=1&b=x%20y" into decoded names and values.
HeaderList ParseQuery(const std::string& query);

}  // namespace zk::service
