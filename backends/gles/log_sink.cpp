// The default log sink of the window's devices: stderr.
#include "backends/gles/log_sink.h"

#include <cstdio>
#include <cstdlib>

namespace zk::gles {

LogSink StderrLogSink() {
  return [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

LogSink SinkOrStderr(LogSink sink) { return sink ? std::move(sink) : StderrLogSink(); }

LogSink DebugLogSink(LogSink sink) {
  const char* on = std::getenv("ZARNIK_DEBUG");
  // The variable is read once, when the sink is made; changing it later has no effect on that
  // sink.
  if (!on || !*on || std::string(on) == "0") return [](const std::string&) {};
  // Resolving the fallback here means an empty sink is never called.
  return [sink = SinkOrStderr(std::move(sink))](const std::string& line) { sink("debug: " + line); };
}

}  // namespace zk::gles
