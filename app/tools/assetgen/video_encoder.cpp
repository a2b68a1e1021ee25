// H.264 (libx264 through libavcodec) in MP4 with the index at the front, so that a browser can
// start playing before the whole file has arrived. Frames go in as RGB and out as YUV 4:2:0.
// A sound track goes in as mono 16-bit samples and out as AAC (FFmpeg's own encoder, in its
// bit-exact mode), each stretch of it written before the picture it plays under.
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
  // The sound track, when there is one.
  AVCodecContext* audioCodec = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* audioFrame = nullptr;
  std::vector<std::int16_t> audio;
  int audioRate = 0;
  std::size_t audioNext = 0;  // the first sample not encoded yet

  ~State() {
    sws_freeContext(scale);
    av_packet_free(&packet);
    av_frame_free(&frame);
    av_frame_free(&audioFrame);
    avcodec_free_context(&codec);
    avcodec_free_context(&audioCodec);
    if (output) {
      if (output->pb) avio_closep(&output->pb);
      avformat_free_context(output);
    }
  }

  // Clears the picture's whole buffers, padding and spare rows included: the encoder may look
  // past the picture's edge, and the same drawing must give the same bytes every run.
  void ClearFrame() {
    for (AVBufferRef* buffer : frame->buf)
      if (buffer) std::memset(buffer->data, 0, buffer->size);
  }

  // Sends `f` (or the flush signal when null) to `c` and writes every packet that comes out
  // into `st`.
  bool Drain(AVCodecContext* c, AVStream* st, AVFrame* f, std::string& error) {
    int rc = avcodec_send_frame(c, f);
    if (rc < 0) {
      error = "encoding failed: " + AvError(rc);
      return false;
    }
    while ((rc = avcodec_receive_packet(c, packet)) >= 0) {
      av_packet_rescale_ts(packet, c->time_base, st->time_base);
      packet->stream_index = st->index;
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
  bool Drain(AVFrame* f, std::string& error) { return Drain(codec, stream, f, error); }

  // Encodes the sound up to `seconds` into the file (all of it when negative), in the
  // encoder's own frame size; the last frame may be shorter.
  bool AudioUntil(double seconds, std::string& error) {
    if (!audioCodec) return true;
    const std::size_t until =
        seconds < 0 ? audio.size()
                    : std::min(audio.size(), static_cast<std::size_t>(seconds * static_cast<double>(audioRate)));
    const std::size_t size = static_cast<std::size_t>(audioCodec->frame_size > 0 ? audioCodec->frame_size : 1024);
    while (audioNext < until && (until - audioNext >= size || seconds < 0)) {
      const std::size_t count = std::min(size, audio.size() - audioNext);
      if (av_frame_make_writable(audioFrame) < 0) {
        error = "out of memory";
        return false;
      }
      audioFrame->nb_samples = static_cast<int>(count);
      auto* out = reinterpret_cast<float*>(audioFrame->data[0]);
      for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(audio[audioNext + i]) / 32768.0f;
      audioFrame->pts = static_cast<std::int64_t>(audioNext);
      audioNext += count;
      if (!Drain(audioCodec, audioStream, audioFrame, error)) return false;
    }
    return true;
  }

  bool OpenAudio(const AudioTrack& track, std::string& error) {
    const AVCodec* aac = avcodec_find_encoder_by_name("aac");
    if (!aac) {
      error = "this FFmpeg has no AAC encoder";
      return false;
    }
    audioStream = avformat_new_stream(output, nullptr);
    audioCodec = avcodec_alloc_context3(aac);
    audioFrame = av_frame_alloc();
    if (!audioStream || !audioCodec || !audioFrame) {
      error = "out of memory";
      return false;
    }
    audioRate = track.sampleRate;
    audio = track.samples;
    audioCodec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audioCodec->sample_rate = track.sampleRate;
    av_channel_layout_default(&audioCodec->ch_layout, 1);
    audioCodec->bit_rate = track.bitrate;
    audioCodec->time_base = AVRational{1, track.sampleRate};
    audioCodec->thread_count = 1;
    audioCodec->flags |= AV_CODEC_FLAG_BITEXACT;
    if (output->oformat->flags & AVFMT_GLOBALHEADER) audioCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int rc = avcodec_open2(audioCodec, aac, nullptr);
    if (rc < 0) {
      error = "cannot open the AAC encoder: " + AvError(rc);
      return false;
    }
    avcodec_parameters_from_context(audioStream->codecpar, audioCodec);
    audioStream->time_base = audioCodec->time_base;
    audioFrame->format = AV_SAMPLE_FMT_FLTP;
    audioFrame->sample_rate = track.sampleRate;
    av_channel_layout_copy(&audioFrame->ch_layout, &audioCodec->ch_layout);
    audioFrame->nb_samples = audioCodec->frame_size > 0 ? audioCodec->frame_size : 1024;
    if (av_frame_get_buffer(audioFrame, 0) < 0) {
      error = "out of memory";
      return false;
    }
    return true;
  }
};

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Open(const std::string& path, const VideoFormat& format, std::string& error,
                        const AudioTrack* audio) {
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
  if (audio && !audio->samples.empty() && !s.OpenAudio(*audio, error)) return false;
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
  // The sound that plays under this picture goes first.
  if (!s.AudioUntil(static_cast<double>(s.next + 1) / s.format.fps, error)) return false;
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
  if (s.audioCodec && (!s.AudioUntil(-1, error) || !s.Drain(s.audioCodec, s.audioStream, nullptr, error))) return false;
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
