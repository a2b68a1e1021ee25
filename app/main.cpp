// Zarnik's entry point: the window by default, the headless runner with --headless.
#include <iostream>

#include "app/headless_runner.h"
#include "app/options.h"

#ifdef ZARNIK_HAS_DESKTOP
#include "app/desktop_main.h"
#endif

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
#ifdef ZARNIK_HAS_DESKTOP
  return zk::app::RunDesktop(options);
#else
  std::cerr << "zarnik: this build has no window; run with --headless\n";
  return 2;
#endif
}
