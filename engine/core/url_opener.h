// Which addresses the game hands to the system's browser or mail program, and the name a log
// line gives them (the host only: paths and queries can carry personal details).
#pragma once

#include <string>

namespace zk::engine {

// True for "http://HOST...", "https://HOST..." and "mailto:NAME@HOST" without blanks or control
// characters; `host` then receives HOST (without a port).
bool OpenableAddress(const std::string& address, std::string& host);

}  // namespace zk::engine
