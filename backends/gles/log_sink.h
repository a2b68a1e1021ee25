// Where the window's devices send their one-line diagnostics (missing files, no device).
#pragma once

#include <functional>
#include <string>

namespace zk::gles {

// Receives one complete line, without a trailing newline.
using LogSink = std::function<void(const std::string&)>;

// A sink that writes each line to stderr.
LogSink StderrLogSink();

// The given sink, or the stderr sink when it is empty.
LogSink SinkOrStderr(LogSink sink);

// Debug-level lines: passed to `sink` with "debug: " in front when the environment variable
// ZARNIK_DEBUG is set (to anything but "0"), dropped otherwise.
LogSink DebugLogSink(LogSink sink);

}  // namespace zk::gles
