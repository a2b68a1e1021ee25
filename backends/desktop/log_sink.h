// Where the desktop devices send their one-line diagnostics (missing files, no device).
#pragma once

#include <functional>
#include <string>

namespace zk::desktop {

// Receives one complete line, without a trailing newline.
using LogSink = std::function<void(const std::string&)>;

// A sink that writes each line to stderr.
LogSink StderrLogSink();

// The given sink, or the stderr sink when it is empty.
LogSink SinkOrStderr(LogSink sink);

}  // namespace zk::desktop
