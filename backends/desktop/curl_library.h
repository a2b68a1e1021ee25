// libcurl, loaded by the first web request that needs it: a run that makes none (headless,
// offline, a replay) never loads it nor the dozens of libraries it brings along.
#pragma once

#include <curl/curl.h>

namespace zk::native {

// The libcurl functions the game calls, by their names without "curl_".
struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
  const char* (*easy_strerror)(CURLcode code);
  char* (*easy_escape)(CURL* easy, const char* text, int length);
  void (*easy_cleanup)(CURL* easy);
  void (*free)(void* p);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_perform)(CURLM* multi, int* running);
  CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd* extra, unsigned count, int timeoutMs, int* ready);
  CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
  CURLMcode (*multi_cleanup)(CURLM* multi);
};

// The library, loaded and initialised on the first call; none (and one line on standard error,
// once) when the system has no libcurl.
const CurlLibrary* Curl();

}  // namespace zk::native
