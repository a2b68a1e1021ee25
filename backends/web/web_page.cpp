// The page hooks: each is a function of the page's own script (shell.js) when it has one.
#include "backends/web/web_page.h"

#include <cstdlib>

#include <emscripten/emscripten.h>

namespace zk::web {
namespace {

// The page's address is already percent-decoded here, so "?scene=HTML%205" yields "HTML 5". A
// missing and an empty parameter both give 0. The buffer belongs to the caller, who must free it;
// its size counts UTF-8 bytes plus the terminator, so "é" needs 3.
EM_JS(char*, zk_page_parameter, (const char* name), {
  const value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
  if (!value) return 0;
  const size = lengthBytesUTF8(value) + 1;
  const out = _malloc(size);
  stringToUTF8(value, out, size);
  return out;
});

// The console gets the line even when the page has no zarnikPage object to show it.
EM_JS(void, zk_page_notice, (const char* line), {
  const text = UTF8ToString(line);
  console.warn(text);
  if (typeof window !== 'undefined' && window.zarnikPage) window.zarnikPage.notice(text);
});

EM_JS(void, zk_page_first_frame, (), {
  if (typeof window !== 'undefined' && window.zarnikPage) window.zarnikPage.firstFrame();
});

EM_JS(void, zk_page_open, (const char* url), {
  const address = UTF8ToString(url);
  // Only web addresses leave the page; anything else is refused.
  const lower = address.toLowerCase();
  if (lower.indexOf('http:' + '/' + '/') !== 0 && lower.indexOf('https:' + '/' + '/') !== 0) {
    console.warn('not opened (not a web address): ' + address);
    return;
  }
  // Opened empty first and cut from this page before it goes to the address, so the new tab
  // cannot reach back into the game: a window.open with "noopener" would do the same but always
  // answers null, and a blocked tab could not be told from an opened one.
  const tab = window.open('about:blank', '_blank');
  if (tab) {
    tab.opener = null;
    tab.location.href = address;
  }
  if (window.zarnikPage) window.zarnikPage.opened(address, !!tab);
});

EM_JS(void, zk_page_offer_download, (const char* path, const char* type), {
  const file = UTF8ToString(path);
  let bytes;
  try {
    bytes = FS.readFile(file);
  } catch (e) {
    console.warn('zarnik: ' + file + ' could not be read for its download: ' + e);
    return;
  }
  if (window.zarnikPage) window.zarnikPage.download(file.split('/').pop(), bytes, UTF8ToString(type));
});

EM_JS(void, zk_page_quit, (), {
  if (typeof window !== 'undefined' && window.zarnikPage) window.zarnikPage.quit();
});

EM_JS(void, zk_page_fullscreen, (int on), {
  if (window.zarnikPage) window.zarnikPage.fullscreen(!!on);
});

EM_JS(int, zk_page_is_fullscreen, (), { return document.fullscreenElement ? 1 : 0; });

}  // namespace

std::string PageParameter(const std::string& name) {
  char* value = zk_page_parameter(name.c_str());
  if (!value) return "";
  std::string out(value);
  // The script side allocated this with malloc, so it is freed here once the string holds its own
  // copy.
  std::free(value);
  return out;
}

void ShowPageNotice(const std::string& line) { zk_page_notice(line.c_str()); }
void MarkFirstFrame() { zk_page_first_frame(); }
void OpenInBrowser(const std::string& url) { zk_page_open(url.c_str()); }
void ShowStartScreen() { zk_page_quit(); }
void RequestPageFullscreen(bool fullscreen) { zk_page_fullscreen(fullscreen ? 1 : 0); }
bool PageIsFullscreen() { return zk_page_is_fullscreen() != 0; }
void OfferDownload(const std::string& path, const std::string& type) { zk_page_offer_download(path.c_str(), type.c_str()); }

}  // namespace zk::web
