// H.264 (libx264 through libavcodec) in MP4 with the index at the front, so that a browser can
// start playing before the whole file has arrived. Frames go in as RGB and out as YUV 4:2:0.
#include "video_encoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace zarnik::assetgen {

namespace {
std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}
}  // namespace

struct VideoEncoder::State {
  VideoFormat format;
  AVFormatContext* output = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scale = nullptr;
  std::vector<std::uint8_t> rgb;
  std::int64_t next = 0;
  bool headerWritten = false;

  ~State() {
    sws_freeContext(scale);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (output) {
      if (output->pb) avio_closep(&output->pb);
      avformat_free_context(output);
    }
  }

  // Clears the picture, padding included: the same drawing must give the same bytes every run.
  void ClearFrame() {
    for (int plane = 0; plane < 3; ++plane)
      std::memset(frame->data[plane], 0,
                  static_cast<std::size_t>(frame->linesize[plane]) *
                      static_cast<std::size_t>(plane == 0 ? format.height : (format.height + 1) / 2));
  }

  // Sends `f` (or the flush signal when null) and writes every packet that comes out.
  bool Drain(AVFrame* f, std::string& error) {
    int rc = avcodec_send_frame(codec, f);
    if (rc < 0) {
      error = "encoding failed: " + AvError(rc);
      return false;
    }
    while ((rc = avcodec_receive_packet(codec, packet)) >= 0) {
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      rc = av_interleaved_write_frame(output, packet);
      if (rc < 0) {
        error = "writing failed: " + AvError(rc);
        return false;
      }
    }
    if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF) {
      error = "encoding failed: " + AvError(rc);
      return false;
    }
    return true;
  }
};

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Open(const std::string& path, const VideoFormat& format, std::string& error) {
  av_log_set_level(AV_LOG_ERROR);  // the encoder's statistics are not ours to print
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.format = format;
  const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
  if (!h264) {
    error = "this FFmpeg has no H.264 encoder (libx264)";
    return false;
  }
  int rc = avformat_alloc_output_context2(&s.output, nullptr, "mp4", path.c_str());
  if (rc < 0 || !s.output) {
    error = "cannot make an MP4 file: " + AvError(rc);
    return false;
  }
  s.stream = avformat_new_stream(s.output, nullptr);
  s.codec = avcodec_alloc_context3(h264);
  s.frame = av_frame_alloc();
  s.packet = av_packet_alloc();
  if (!s.stream || !s.codec || !s.frame || !s.packet) {
    error = "out of memory";
    return false;
  }
  s.codec->width = format.width;
  s.codec->height = format.height;
  s.codec->time_base = AVRational{1, format.fps};
  s.codec->framerate = AVRational{format.fps, 1};
  s.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  s.codec->gop_size = format.fps * 2;
  s.codec->max_b_frames = 2;
  if (s.output->oformat->flags & AVFMT_GLOBALHEADER) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Main profile and one thread: every browser decodes it, and the same frames give the same file.
  av_opt_set(s.codec->priv_data, "profile", "main", 0);
  av_opt_set(s.codec->priv_data, "preset", "slow", 0);
  av_opt_set(s.codec->priv_data, "crf", std::to_string(format.crf).c_str(), 0);
  s.codec->thread_count = 1;
  rc = avcodec_open2(s.codec, h264, nullptr);
  if (rc < 0) {
    error = "cannot open the H.264 encoder: " + AvError(rc);
    return false;
  }
  avcodec_parameters_from_context(s.stream->codecpar, s.codec);
  s.stream->time_base = s.codec->time_base;
  rc = avio_open(&s.output->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) {
    error = "cannot write " + path + ": " + AvError(rc);
    return false;
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "movflags", "+faststart", 0);
  // No encoder name or date in the file: the same drawing gives the same bytes.
  av_dict_set(&options, "fflags", "+bitexact", 0);
  s.output->flags |= AVFMT_FLAG_BITEXACT;
  rc = avformat_write_header(s.output, &options);
  av_dict_free(&options);
  if (rc < 0) {
    error = "cannot write the MP4 header: " + AvError(rc);
    return false;
  }
  s.headerWritten = true;
  s.frame->format = s.codec->pix_fmt;
  s.frame->width = format.width;
  s.frame->height = format.height;
  if (av_frame_get_buffer(s.frame, 0) < 0) {
    error = "out of memory";
    return false;
  }

  s.scale = sws_getContext(format.width, format.height, AV_PIX_FMT_RGB24, format.width, format.height,
                           AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr,
                           nullptr);
  if (!s.scale) {
    error = "cannot convert the pictures' colours";
    return false;
  }
  // A little spare at the end: the colour converter may read a few bytes past the last row.
  s.rgb.assign(static_cast<std::size_t>(format.width) * format.height * 3 + 64, 0);
  return true;
}

bool VideoEncoder::AddFrame(const Canvas& canvas, std::string& error) {
  if (!state_ || !state_->headerWritten) {
    error = "the video is not open";
    return false;
  }
  State& s = *state_;
  if (canvas.Width() != s.format.width || canvas.Height() != s.format.height) {
    error = "a frame of the wrong size";
    return false;
  }
  // Transparent parts of the drawing become black: a video has no alpha.
  std::size_t i = 0;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const Color c = canvas.At(x, y);
      const float a = std::clamp(c.a, 0.0f, 1.0f);
      s.rgb[i++] = static_cast<std::uint8_t>(std::clamp(c.r * a, 0.0f, 1.0f) * 255.0f + 0.5f);
      s.rgb[i++] = static_cast<std::uint8_t>(std::clamp(c.g * a, 0.0f, 1.0f) * 255.0f + 0.5f);
      s.rgb[i++] = static_cast<std::uint8_t>(std::clamp(c.b * a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  }
  if (av_frame_make_writable(s.frame) < 0) {
    error = "out of memory";
    return false;
  }
  s.ClearFrame();
  const std::uint8_t* source[1] = {s.rgb.data()};
  const int stride[1] = {s.format.width * 3};
  sws_scale(s.scale, source, stride, 0, s.format.height, s.frame->data, s.frame->linesize);
  s.frame->pts = s.next++;
  return s.Drain(s.frame, error);
}

bool VideoEncoder::Close(std::string& error) {
  if (!state_ || !state_->headerWritten) {
    error = "the video is not open";
    return false;
  }
  State& s = *state_;
  if (!s.Drain(nullptr, error)) return false;
  const int rc = av_write_trailer(s.output);
  s.headerWritten = false;
  if (rc < 0) {
    error = "cannot finish the MP4 file: " + AvError(rc);
    return false;
  }
  state_.reset();
  return true;
}

}  // namespace zarnik::assetgen
