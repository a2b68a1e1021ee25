// Zarnik's entry point: the headless runner with --headless, else the window.
//
// `zarnik` and `zarnik-desktop` carry no display stack (no window, GL, sound or video library is
// loaded for a headless run, whichever of the two starts it); for the window they hand over to
// `zarnik-window` beside them, with the same arguments. `zarnik-window` can run headless too.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

#include "app/headless_runner.h"
#include "app/options.h"

#ifdef ZARNIK_HAS_DESKTOP
#include "app/desktop_main.h"
#endif

namespace {

#if !defined(ZARNIK_HAS_DESKTOP) && defined(ZARNIK_WINDOW_PROGRAM)
// The window program beside this executable.
std::string WindowProgram() {
  std::string self(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return ZARNIK_WINDOW_PROGRAM;
  self.resize(static_cast<std::size_t>(n));
  const std::size_t slash = self.rfind('/');
  return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + ZARNIK_WINDOW_PROGRAM;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  zk::app::Options options;
  std::string error;
  if (!zk::app::ParseOptions(argc, argv, options, error)) {
    std::cerr << "zarnik: " << error << "\n" << zk::app::Usage();
    return 2;
  }
  if (options.help) {
    std::cout << zk::app::Usage();
    return 0;
  }
  if (options.headless) return zk::app::RunHeadless(options);
#if defined(ZARNIK_HAS_DESKTOP)
  return zk::app::RunDesktop(options);
#elif defined(ZARNIK_WINDOW_PROGRAM)
  const std::string window = WindowProgram();
  ::execv(window.c_str(), argv);
  std::cerr << "zarnik: the window program " << window << " cannot start (" << std::strerror(errno)
            << "); run with --headless\n";
  return 2;
#else
  std::cerr << "zarnik: this build has no window; run with --headless\n";
  return 2;
#endif
}
