// The loopback HTTPS server: OpenSSL on a plain socket, a self-signed certificate for
// 127.0.0.1 and localhost made at start.
#include "tests/support/https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "service/server/http_message.h"
#include "service/server/request_reader.h"

namespace zk::test {

namespace {

// Changes ASCII letters only, whatever the locale, which is enough for header names.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A self-signed P-256 certificate for the loopback names; the key stays with the server.
void MakeCertificate(EVP_PKEY*& key, X509*& cert) {
  // Both objects pass to the caller, who frees them.
  key = EVP_EC_gen("P-256");
  cert = X509_new();
  if (!key || !cert) throw std::runtime_error("test server: no key or certificate");
  // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::time(nullptr)));
  // Valid from an hour ago until a day ahead, so a small clock difference does not make it not yet
  // valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Zarnik loopback test server"), -1, -1, 0);
  // Issuer and subject are the same name, as a self-signed certificate needs.
  X509_set_issuer_name(cert, name);
  X509V3_CTX v3;
  X509V3_set_ctx_nodb(&v3);
  X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
  // Clients match the host against the alternative names, and Url() uses the bare address, hence
  // the IP entry. The CA and keyCertSign entries let the certificate act as its own trust anchor
  // when a client loads CaFile().
  const std::pair<int, const char*> extensions[] = {
      {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
      {NID_basic_constraints, "critical,CA:TRUE"},
      {NID_key_usage, "critical,digitalSignature,keyCertSign"},
      {NID_ext_key_usage, "serverAuth"},
  };
  for (const auto& [nid, value] : extensions) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
    if (!ext) throw std::runtime_error("test server: certificate extension refused");
    // The certificate takes a copy, so the extension is freed here; -1 appends it at the end.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  if (!X509_sign(cert, key, EVP_sha256())) throw std::runtime_error("test server: certificate not signed");
}

// Gives up with false at the first failed write, as when the client has gone. Empty data succeeds
// without a write.
bool WriteAll(SSL* ssl, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const int n = SSL_write(ssl, data.data() + done, static_cast<int>(data.size() - done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseForm(std::string_view body) {
  // A form body is encoded like a query string, so the service's query parser reads both.
  return service::ParseQuery(std::string(body));
}

HttpsServer::HttpsServer(Handler handler) : handler_(std::move(handler)) {
  // A client that hangs up early (a time-out, a body too large) must not end the test run.
  std::signal(SIGPIPE, SIG_IGN);
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  MakeCertificate(key, cert);

  char tmpl[] = "/tmp/zarnik-https-XXXXXX";
  // mkdtemp writes the final name over the X's, so the template must be a writable array.
  if (!::mkdtemp(tmpl)) throw std::runtime_error("test server: no temporary folder");
  dir_ = tmpl;
  caFile_ = dir_ + "/server.pem";
  FILE* f = std::fopen(caFile_.c_str(), "w");
  if (!f || !PEM_write_X509(f, cert)) throw std::runtime_error("test server: certificate not written");
  std::fclose(f);

  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate(ctx, cert) != 1 || SSL_CTX_use_PrivateKey(ctx, key) != 1)
    throw std::runtime_error("test server: TLS context refused the certificate");
  ctx_ = ctx;
  // The context holds its own references to both, so these calls drop only the local ones.
  X509_free(cert);
  EVP_PKEY_free(key);

  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // The port is left at 0, so the system picks a free one and getsockname below reads it back;
  // servers running side by side do not collide.
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 16) != 0)
    throw std::runtime_error("test server: cannot listen on the loopback address");
  socklen_t len = sizeof a;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // Started last, because the thread uses the listening socket and its connections use the TLS
  // context.
  acceptor_ = std::thread([this] { Accept(); });
}

HttpsServer::~HttpsServer() {
  ::shutdown(listen_, SHUT_RDWR);
  ::close(listen_);
  // The shutdown above wakes the blocked accept, so this join returns. After it no thread is added
  // to connections_, which can then be walked without the lock; holding it would deadlock with a
  // Serve about to record its request. The context is freed only when no connection uses it.
  acceptor_.join();
  for (std::thread& t : connections_) t.join();
  SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string HttpsServer::Url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// Returns a copy made under the lock, so the caller can read it while connections go on adding
// requests.
std::vector<HttpRequest> HttpsServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::size_t HttpsServer::RequestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

void HttpsServer::Accept() {
  for (;;) {
    const int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;  // the listening socket was shut down
    std::lock_guard<std::mutex> lock(mutex_);
    // Finished threads stay in the list until the destructor joins them.
    connections_.emplace_back([this, c] { Serve(c); });
  }
}

void HttpsServer::Serve(int fd) {
  timeval tv{5, 0};  // a client that stops talking does not hold the test up
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
  SSL_set_fd(ssl, fd);
  if (SSL_accept(ssl) != 1) {  // for example a client that does not trust the certificate
    SSL_free(ssl);
    ::close(fd);
    return;
  }
  // The request read as the service reads its own: a refused one (malformed, or past the
  // reader's limits) is left unanswered.
  service::RequestReader reader(service::RequestLimits{.maxBodyBytes = 1 << 24});
  service::HttpRequest in;
  service::RequestReader::Result got = service::RequestReader::Result::kNeedMore;
  char buf[4096];
  // Next is asked again after every read, as a request may arrive in pieces. If the client closes
  // or times out first, got stays kNeedMore and no answer is sent.
  while ((got = reader.Next(in)) == service::RequestReader::Result::kNeedMore) {
    const int n = SSL_read(ssl, buf, sizeof buf);
    if (n <= 0) break;
    reader.Append(buf, static_cast<std::size_t>(n));
  }
  if (got == service::RequestReader::Result::kRequest) {
    HttpRequest req{in.method, in.path, {}, std::move(in.body)};
    // Names that differ only in case fall on one key, and the last value wins.
    for (const auto& [name, value] : in.headers) req.headers[Lower(name)] = value;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Recorded before the handler runs, so a client that has its reply will find the request in
      // Requests(). The lock ends here: the handler may call RequestCount(), and a slow one does
      // not block other connections. Handlers can run at the same time on several threads, so
      // state they share needs its own lock.
      requests_.push_back(req);
    }
    const HttpReply reply = handler_(req);
    if (reply.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + service::ReasonPhrase(reply.status) + "\r\n";
    // Each connection carries one request, hence the close header. The length comes from the body,
    // 2 for "ok", so a handler should not add its own Content-Length.
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
    for (const auto& [k, v] : reply.headers) out += k + ": " + v + "\r\n";
    out += "\r\n" + reply.body;
    WriteAll(ssl, out);
  }
  // Tells the client that the data ended on purpose. SSL_free does not close a descriptor given
  // through SSL_set_fd, so that is done separately.
  SSL_shutdown(ssl);
  SSL_free(ssl);
  ::close(fd);
}

int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // Binding to port 0 made the system choose a free port; its number has to be read back before
  // the socket closes.
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);  // bound but never listening: nothing answers there now
  return ntohs(a.sin_port);
}

}  // namespace zk::test
