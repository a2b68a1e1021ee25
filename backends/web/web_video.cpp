#include "backends/web/web_video.h"

#include <emscripten/emscripten.h>

#include "backends/gles/gl_renderer.h"

namespace zk::web {
namespace {

EM_JS(void, zk_video_play, (int id, const char* url, const char* file, int loop), {
  if (window.zarnikPage) window.zarnikPage.playVideo(id, UTF8ToString(url), UTF8ToString(file), !!loop);
});

EM_JS(void, zk_video_stop, (int id), {
  if (window.zarnikPage) window.zarnikPage.stopVideo(id);
});

EM_JS(void, zk_video_show, (int id, double seconds, double volume), {
  if (window.zarnikPage) window.zarnikPage.syncVideo(id, seconds, volume);
});

// The element's length once the browser has read the file's header; 0 before.
EM_JS(double, zk_video_length, (int id), {
  const video = window.zarnikPage ? window.zarnikPage.videoElement(id) : null;
  return video && video.duration > 0 && Number.isFinite(video.duration) ? video.duration : 0;
});

// 1 when player `id`'s element holds a frame not drawn into its texture yet.
EM_JS(int, zk_video_has_new_frame, (int id), {
  const video = window.zarnikPage ? window.zarnikPage.videoElement(id) : null;
  if (!video || video.readyState < 2 || !video.videoWidth || !video.videoHeight) return 0;
  return video.zkDrawnAt === video.currentTime ? 0 : 1;
});

// Draws the element's current frame into GL texture `texture` as the renderer's own pictures
// lie: top row first, colours not premultiplied, RGBA8 without mipmaps. The texture bound
// before stays bound. 1 when drawn.
EM_JS(int, zk_video_draw_frame, (int id, int texture), {
  const video = window.zarnikPage ? window.zarnikPage.videoElement(id) : null;
  const target = GL.textures[texture];
  if (!video || !target) return 0;
  const gl = GLctx;
  const bound = gl.getParameter(gl.TEXTURE_BINDING_2D);
  const flip = gl.getParameter(gl.UNPACK_FLIP_Y_WEBGL);
  const premultiply = gl.getParameter(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL);
  const unpackBuffer = gl.getParameter(gl.PIXEL_UNPACK_BUFFER_BINDING);
  gl.bindTexture(gl.TEXTURE_2D, target);
  if (flip) gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
  if (premultiply) gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
  if (unpackBuffer) gl.bindBuffer(gl.PIXEL_UNPACK_BUFFER, null);
  let drawn = 1;
  try {
    const width = video.videoWidth, height = video.videoHeight;
    if (target.zkWidth === width && target.zkHeight === height) {
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, gl.RGBA, gl.UNSIGNED_BYTE, video);
    } else {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, gl.RGBA, gl.UNSIGNED_BYTE, video);
      target.zkWidth = width;
      target.zkHeight = height;
    }
    video.zkDrawnAt = video.currentTime;
  } catch (e) {
    drawn = 0;
    if (!video.zkDrawFailed) {
      video.zkDrawFailed = true;
      console.warn('zarnik: video "' + video.dataset.file + '" cannot be drawn into the game: ' + e.message);
    }
    video.zkDrawnAt = video.currentTime;  // tried once a frame, not once a draw
  }
  if (unpackBuffer) gl.bindBuffer(gl.PIXEL_UNPACK_BUFFER, unpackBuffer);
  if (premultiply) gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
  if (flip) gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
  gl.bindTexture(gl.TEXTURE_2D, bound);
  return drawn;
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
  zk_video_play(id, url.c_str(), file.c_str(), loop ? 1 : 0);
  return 0;
}

void WebVideo::Close(int id) {
  if (playing_.erase(id) == 0) return;
  zk_video_stop(id);
}

void WebVideo::Show(int id, double seconds) {
  if (playing_.count(id)) zk_video_show(id, seconds, volume_);
}

double WebVideo::Length(int id) { return playing_.count(id) ? zk_video_length(id) : 0; }

void WebVideo::Upload(zk::gles::GlRenderer& renderer) {
  for (const auto& [id, file] : playing_) {
    if (!zk_video_has_new_frame(id)) continue;
    // The texture is made with the first frame, so the screen shows its own picture until then.
    const unsigned int texture = renderer.StreamTexture(zk::gles::VideoTextureName(id));
    if (texture != 0) zk_video_draw_frame(id, static_cast<int>(texture));
  }
}

}  // namespace zk::web
