// Opens an address in the desktop's browser or mail program: `xdg-open` started directly
// (no shell between), not waited for.
#pragma once

#include <string>

namespace zk::native {

// False when the opener could not be started.
bool OpenInBrowser(const std::string& address);

}  // namespace zk::native
