// Loads libcurl by its system name and looks up the functions the game calls.
#include "backends/desktop/curl_library.h"

#include <dlfcn.h>

#include <iostream>

namespace zk::native {

namespace {
template <class F>
bool Find(void* lib, const char* name, F& out) {
  out = reinterpret_cast<F>(::dlsym(lib, name));
  return out != nullptr;
}

const CurlLibrary* Load() {
  void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::cerr << "zarnik: web requests are off: libcurl could not be loaded (" << ::dlerror() << ")\n";
    return nullptr;
  }
  static CurlLibrary c;
  const bool all = Find(lib, "curl_global_init", c.global_init) && Find(lib, "curl_easy_init", c.easy_init) &&
                   Find(lib, "curl_easy_setopt", c.easy_setopt) && Find(lib, "curl_easy_getinfo", c.easy_getinfo) &&
                   Find(lib, "curl_easy_strerror", c.easy_strerror) && Find(lib, "curl_easy_escape", c.easy_escape) &&
                   Find(lib, "curl_easy_cleanup", c.easy_cleanup) && Find(lib, "curl_free", c.free) &&
                   Find(lib, "curl_slist_append", c.slist_append) &&
                   Find(lib, "curl_slist_free_all", c.slist_free_all) && Find(lib, "curl_multi_init", c.multi_init) &&
                   Find(lib, "curl_multi_add_handle", c.multi_add_handle) &&
                   Find(lib, "curl_multi_remove_handle", c.multi_remove_handle) &&
                   Find(lib, "curl_multi_perform", c.multi_perform) && Find(lib, "curl_multi_poll", c.multi_poll) &&
                   Find(lib, "curl_multi_info_read", c.multi_info_read) &&
                   Find(lib, "curl_multi_cleanup", c.multi_cleanup);
  if (!all) {
    std::cerr << "zarnik: web requests are off: the system's libcurl lacks " << ::dlerror() << "\n";
    return nullptr;
  }
  c.global_init(CURL_GLOBAL_DEFAULT);
  return &c;
}
}  // namespace

const CurlLibrary* Curl() {
  static const CurlLibrary* const loaded = Load();
  return loaded;
}

}  // namespace zk::native
