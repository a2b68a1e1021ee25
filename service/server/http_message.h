// A request and its answer as the service's handlers see them, whatever carried them: the
// method, the path and its decoded query, the headers as sent, the whole body.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zk::service {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// True when two header names are the same, whatever their case.
bool SameName(std::string_view a, std::string_view b);

struct HttpRequest {
  std::string method;
  std::string path;    // without the query
  HeaderList query;    // decoded names and values, in order
  HeaderList headers;  // names as sent
  std::string body;
  std::string remoteAddress;  // the peer's IP address as text

  bool HasHeader(std::string_view name) const;
  // The first value of a header, or empty.
  std::string Header(std::string_view name) const;
  std::vector<std::string> Headers(std::string_view name) const;
  bool HasParam(std::string_view name) const;
  std::string Param(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  HeaderList headers;
  std::string body;
  std::string contentType;

  bool HasHeader(std::string_view name) const;
  // Replaces every header of that name with one of this value.
  void SetHeader(const std::string& name, const std::string& value);
  void SetContent(std::string content, std::string type) { body = std::move(content), contentType = std::move(type); }
};

// The reason phrase of a status ("Not Found").
const char* ReasonPhrase(int status);

}  // namespace zk::service
