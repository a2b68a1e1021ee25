#include "tests/service/service_helpers.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace zk::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zarnik-service-XXXXXX").string();
  path_ = mkdtemp(pattern.data()) ? pattern : std::string();
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

ServerProcess::ServerProcess(const std::string& dbPath, const std::string& certPath, std::vector<std::string> extraArgs,
                             const std::string& logFile) {
  int out[2];
  if (pipe(out) != 0) {
    startError = "no pipe";
    return;
  }
  std::vector<std::string> args = {ZARNIK_SERVICE_BINARY, "--port", "0", "--db", dbPath, "--self-signed", certPath,
                                   "--bcrypt-cost", "4"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    if (!logFile.empty()) {
      const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (log >= 0) dup2(log, STDERR_FILENO);
    }
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  // The first line names the port: "zarnik-service: listening on https://127.0.0.1:PORT".
  FILE* f = fdopen(out[0], "r");
  char line[256] = {0};
  if (f && std::fgets(line, sizeof line, f)) {
    const std::string s = line;
    const std::size_t colon = s.rfind(':');
    if (s.find("listening") != std::string::npos && colon != std::string::npos) port_ = std::atoi(s.c_str() + colon + 1);
  }
  if (f) std::fclose(f);
  if (port_ <= 0) {
    startError = std::string("the server did not start: ") + line;
    Kill(SIGKILL);
  }
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) Kill(SIGTERM);
}

void ServerProcess::Kill(int signal) {
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  // A server that does not stop within ten seconds is killed outright (and the test says so).
  int status = 0;
  for (int i = 0; i < 1000 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (waitpid(pid_, &status, WNOHANG) == 0) {
    ADD_FAILURE() << "the server did not stop on signal " << signal;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

RawConnection::~RawConnection() {
  if (ssl_) SSL_free(static_cast<SSL*>(ssl_));
  if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
  if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::Connect(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    error = "cannot connect";
    return false;
  }
  // A server that never answers fails the handshake or the read instead of holding the test.
  timeval limit{10, 0};
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  return true;
}

bool RawConnection::ConnectTls(int port, const std::string& ciphers, bool tls12Only) {
  if (!Connect(port)) return false;
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  ctx_ = ctx;
  SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);  // the suites are under test here, not the certificate
  if (tls12Only) SSL_CTX_set_max_proto_version(ctx, TLS1_2_VERSION);
  if (!ciphers.empty() && SSL_CTX_set_cipher_list(ctx, ciphers.c_str()) != 1) {
    error = "no such suites: " + ciphers;
    return false;
  }
  SSL* ssl = SSL_new(ctx);
  ssl_ = ssl;
  SSL_set_fd(ssl, fd_);
  if (SSL_connect(ssl) != 1) {
    char text[256] = "the handshake failed";
    if (const unsigned long e = ERR_get_error()) ERR_error_string_n(e, text, sizeof text);
    ERR_clear_error();
    error = text;
    return false;
  }
  return true;
}

bool RawConnection::Send(const std::string& bytes) {
  if (ssl_) return SSL_write(static_cast<SSL*>(ssl_), bytes.data(), static_cast<int>(bytes.size())) > 0;
  return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string RawConnection::ReceiveAll(double seconds) {
  std::string out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  char buffer[16384];
  for (;;) {
    if (!ssl_ || SSL_pending(static_cast<SSL*>(ssl_)) == 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    }
    const int n = ssl_ ? SSL_read(static_cast<SSL*>(ssl_), buffer, sizeof buffer)
                       : static_cast<int>(::recv(fd_, buffer, sizeof buffer, 0));
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ERR_clear_error();
  return out;
}

std::string RawConnection::Cipher() const {
  return ssl_ ? SSL_get_cipher_name(static_cast<SSL*>(ssl_)) : "";
}

// One blocking request with a body as it stands (the game's client only sends valid JSON),
// with `extraHeaders` ("Name: value") such as a browser's Origin.
Raw Request(const ServerProcess& server, const std::string& cert, const std::string& method, const std::string& path,
            const std::string& body, const std::string& session, const std::vector<std::string>& extraHeaders) {
  CURL* c = curl_easy_init();
  std::string answer;
  Raw r;
  const std::string url = server.Url() + path;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_CAINFO, cert.c_str());
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  if (!session.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + session).c_str());
  for (const std::string& h : extraHeaders) headers = curl_slist_append(headers, h.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  if (!body.empty() || method == "POST") {
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char* d, std::size_t s, std::size_t n, void* u) {
    static_cast<std::string*>(u)->append(d, s * n);
    return s * n;
  });
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, +[](char* d, std::size_t s, std::size_t n, void* u) {
    const std::string line(d, s * n);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      std::string value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ')) value.erase(0, 1);
      while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
      static_cast<Raw*>(u)->headers[name] = value;
    }
    return s * n;
  });
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &r);
  if (curl_easy_perform(c) == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(c);
  r.text = answer;
  r.body = nlohmann::json::parse(answer, nullptr, false);
  return r;
}

bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done) {
  for (int i = 0; i < 5000; ++i) {
    poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

}  // namespace zk::test
