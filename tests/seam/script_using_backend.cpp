// A Script that reaches into a backend. It must not build.
#include "backends/native/curl_web.h"
#include "platform/platform.h"
