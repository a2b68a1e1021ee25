// The server's settings from a file, one "key = value" a line with the flags' names as keys
// ("port = 8443", "allow-origin = http://localhost:8080", repeatable; "full-sync = true" for a
// flag that takes no value), "#" beginning a comment.
#pragma once

#include <string>
#include <vector>

namespace zk::service {

// The file as command-line arguments ("--port", "8443", ...); false with `error` (naming the
// line) when it cannot be read or a line is not a known setting. `flags` are the keys that
// take no value.
bool ReadConfigFile(const std::string& path, const std::vector<std::string>& keys,
                    const std::vector<std::string>& flags, std::vector<std::string>& args, std::string& error);

}  // namespace zk::service
