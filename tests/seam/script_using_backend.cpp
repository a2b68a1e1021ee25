// A Script that reaches into a backend. It must not build.
#include "backends/desktop/curl_web.h"
#include "platform/platform.h"
