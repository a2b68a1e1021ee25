#include "backends/web/web_video.h"

#include <emscripten/emscripten.h>

namespace zk::web {
namespace {

EM_JS(void, zk_video_play, (const char* url, const char* file, int loop), {
  if (window.zarnikPage) window.zarnikPage.playVideo(UTF8ToString(url), UTF8ToString(file), !!loop);
});

EM_JS(void, zk_video_stop, (const char* file), {
  if (window.zarnikPage) window.zarnikPage.stopVideo(UTF8ToString(file));
});

// A media file's name as one path segment of an address ("Quirbo_01 (1).mp4" -> "Quirbo_01%20(1).mp4").
std::string EncodeSegment(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '(' || c == ')') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

}  // namespace

double WebVideo::Open(int id, const std::string& path, bool loop) {
  // The page serves the media folder on its own; only the file's name travels.
  const std::string file = path.substr(path.find_last_of('/') + 1);
  playing_[id] = file;
  const std::string url = mediaUrl_ + "/" + EncodeSegment(file);
  zk_video_play(url.c_str(), file.c_str(), loop ? 1 : 0);
  return 0;
}

void WebVideo::Close(int id) {
  auto it = playing_.find(id);
  if (it == playing_.end()) return;
  zk_video_stop(it->second.c_str());
  playing_.erase(it);
}

}  // namespace zk::web
