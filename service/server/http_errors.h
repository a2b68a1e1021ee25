// The one table from the service's errors to HTTP statuses, and the texts of the server's own
// refusals.
#pragma once

#include "service/core/service.h"

namespace zk::service {

int HttpStatusOf(ErrorKind kind);
// What an error answer says when nothing more fitting is known.
const char* DefaultMessage(int status);

}  // namespace zk::service
