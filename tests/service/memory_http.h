// The service's HTTP interface served from memory: the bytes one connection brings, read
// request after request as the server reads them, each answered by the interface, the answers
// written back, without a socket or TLS.
#pragma once

#include <string>
#include <vector>

#include "service/server/http_api.h"
#include "service/server/request_reader.h"

namespace zk::test {

struct MemoryExchange {
  std::string out;                               // every answer's bytes, in order
  std::vector<service::HttpRequest> requests;    // every request read (of a refused one, its head)
  bool closed = false;                           // the connection was closed after the last answer
  int handled = 0;                               // requests answered by the interface
};

inline MemoryExchange ServeBytes(service::HttpApi& api, const std::string& input, int most = 16) {
  MemoryExchange x;
  service::RequestReader reader(api.Limits());
  reader.Append(input.data(), input.size());
  for (; most > 0 && !x.closed; --most) {
    service::HttpRequest req;
    service::HttpResponse res;
    const auto r = reader.Next(req);
    if (r == service::RequestReader::Result::kNeedMore) break;
    req.remoteAddress = "127.0.0.1";
    if (r == service::RequestReader::Result::kRefused) {
      api.Refuse(req, reader.RefusedStatus(), reader.RefusedMessage(), res);
      x.requests.push_back(req);
      x.closed = true;
    } else {
      x.requests.push_back(req);
      ++x.handled;
      api.Handle(req, res);
      x.closed = !reader.KeepAlive();
    }
    x.out += service::WriteResponse(res, x.closed, req.method == "HEAD");
  }
  return x;
}

}  // namespace zk::test
