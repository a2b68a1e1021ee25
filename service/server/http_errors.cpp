/*
 * Maps the service's error kinds to HTTP statuses, and statuses to a fallback sentence for answers
 * that bring no text of their own.
 */
#include "service/server/http_errors.h"

namespace zk::service {

int HttpStatusOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kNone: return 200;
    case ErrorKind::kInvalidInput: return 400;
    case ErrorKind::kNotSignedIn: return 401;
    case ErrorKind::kNotFound: return 404;
    case ErrorKind::kTooManyRequests: return 429;
    case ErrorKind::kStorageFailed: return 500;
  }
  // The switch has no default, so a compiler can warn about a kind that was added but not mapped;
  // until then such a value ends here as a 500.
  return 500;
}

const char* DefaultMessage(int status) {
  switch (status) {
    case 400: return "the request is malformed";
    case 404: return "no such address";
    case 405: return "that method is not allowed here";
    case 411: return "a request body needs a Content-Length or chunks";
    case 413: return "the request body is larger than allowed";
    case 414: return "the address is too long";
    case 415: return "request bodies are taken uncompressed only";
    case 429: return "too many requests; wait a moment";
    case 431: return "the request's headers are larger than allowed";
    // For example, 503 gives "the service failed" and 403 "the request was refused".
    default: return status >= 500 ? "the service failed" : "the request was refused";
  }
}

}  // namespace zk::service
