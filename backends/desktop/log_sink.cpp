// The default log sink of the desktop devices: stderr.
#include "backends/desktop/log_sink.h"

#include <cstdio>

namespace zk::desktop {

LogSink StderrLogSink() {
  return [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

LogSink SinkOrStderr(LogSink sink) { return sink ? std::move(sink) : StderrLogSink(); }

}  // namespace zk::desktop
