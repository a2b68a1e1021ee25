// The service's HTTP interface served from memory: the bytes a connection brings, the answers
// written back, through the server's own request loop, without a socket.
#pragma once

#include <httplib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace zk::test {

// One connection: the input to read, the answers written.
class MemoryConnection : public httplib::Stream {
 public:
  explicit MemoryConnection(std::string in) : in_(std::move(in)) {}
  bool is_readable() const override { return true; }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    size = std::min(size, in_.size() - at_);
    std::memcpy(ptr, in_.data() + at_, size);
    at_ += size;
    return static_cast<ssize_t>(size);
  }
  ssize_t write(const char* ptr, size_t size) override {
    out.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = "127.0.0.1", port = 40000; }
  void get_local_ip_and_port(std::string& ip, int& port) const override { ip = "127.0.0.1", port = 8443; }
  socket_t socket() const override { return INVALID_SOCKET; }
  bool AtEnd() const { return at_ >= in_.size(); }
  std::string out;

 private:
  std::string in_;
  std::size_t at_ = 0;
};

struct MemoryServer : httplib::Server {
  // One request of the connection: false when the connection ends; `closed` when the request
  // asked for that. `last`: the connection closes after this answer.
  bool Serve(MemoryConnection& c, bool last, bool& closed) { return process_request(c, last, closed, nullptr); }
  // Request after request, as a kept-alive connection goes, until it ends or closes.
  void ServeAll(MemoryConnection& c, int most = 16) {
    for (bool closed = false; most > 0 && !c.AtEnd() && !closed; --most)
      if (!Serve(c, most == 1, closed)) break;
  }
};

}  // namespace zk::test
