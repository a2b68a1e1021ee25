// Decoding runs on the game thread: the clips are small, and a frame of them takes about a
// millisecond. The sound track is read through a second opening of the file, so that decoding
// it leaves the pictures' place in the file alone.
#include "backends/gles/video_decoder.h"

#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace zk::gles {

namespace {
// Decodes a clip with FFmpeg: its pictures to RGBA pixels for a requested time, its sound track to
// 16-bit samples in one go. Open builds a State, which holds the FFmpeg objects and the place in
// the file; ShowAt then pulls pictures through DecodeNext and Convert until it reaches the time
// asked for, starting over through Rewind when time goes back. Pixels gives the last picture
// converted. DecodeAudio takes the path from State and works on its own objects. Without a
// successful Open the methods answer with false, 0 or an empty buffer.
constexpr double kSlack = 1e-4;  // seconds: a frame due "now" is shown now
}

struct VideoDecoder::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scale = nullptr;
  int stream = -1;
  int audioStream = -1;
  std::string path;
  double timeBase = 0;
  std::int64_t startTime = 0;
  bool pending = false;    // `frame` holds a decoded picture not shown yet
  bool flushed = false;    // the end of the file has been sent to the decoder
  bool ended = false;      // the decoder has given its last picture
  double shownAt = -std::numeric_limits<double>::infinity();
  std::vector<std::uint8_t> pixels;

  // FFmpeg's free functions accept null, so Open can drop a half-built State at whichever step
  // fails.
  ~State() {
    sws_freeContext(scale);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  // Time is counted from the stream's start: with a time base of 1/12800 and startTime 512,
  // timestamp 1024 is 512 / 12800 = 0.04 seconds. A picture with neither timestamp counts as 0.
  double Seconds(const AVFrame& f) const {
    std::int64_t ts = f.best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) ts = f.pts;
    if (ts == AV_NOPTS_VALUE) return 0;
    return static_cast<double>(ts - startTime) * timeBase;
  }

  // The next picture into `frame`; false at the end of the file or on a broken one.
  bool DecodeNext() {
    while (!ended) {
      // Pictures are asked for before packets are fed, because one packet can yield none or
      // several. EAGAIN means the decoder needs more input; other errors end the clip.
      const int rc = avcodec_receive_frame(codec, frame);
      if (rc == 0) return true;
      if (rc == AVERROR_EOF || rc != AVERROR(EAGAIN)) {
        ended = true;
        break;
      }
      // No more input can follow the flush, so needing some now is the end; going on would loop
      // forever.
      if (flushed) {
        ended = true;
        break;
      }
      const int read = av_read_frame(format, packet);
      if (read < 0) {
        // The null packet makes the decoder give out the pictures it still holds back; without it
        // the last ones of a clip could be lost.
        avcodec_send_packet(codec, nullptr);
        flushed = true;
        continue;
      }
      if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
    }
    return false;
  }

  void Rewind() {
    av_seek_frame(format, stream, startTime, AVSEEK_FLAG_BACKWARD);
    // Flushing drops the pictures of the old position and lets a decoder that has reached its end
    // take packets again. The seek itself only moves the file.
    avcodec_flush_buffers(codec);
    pending = flushed = ended = false;
    shownAt = -std::numeric_limits<double>::infinity();
  }

  void Convert() {
    // The output takes the decoder's size, which Width and Height report too, with rows packed at
    // w * 4 bytes; 1280 by 720 needs 3686400 bytes. The scaler is rebuilt when a frame's own size
    // or format changes.
    const int w = codec->width, h = codec->height;
    scale = sws_getCachedContext(scale, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), w, h,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scale) return;
    pixels.resize(static_cast<std::size_t>(w) * h * 4);
    std::uint8_t* out[1] = {pixels.data()};
    const int stride[1] = {w * 4};
    sws_scale(scale, frame->data, frame->linesize, 0, frame->height, out, stride);
  }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, std::string& error) {
  av_log_set_level(AV_LOG_ERROR);
  state_ = std::make_unique<State>();
  State& s = *state_;
  if (avformat_open_input(&s.format, path.c_str(), nullptr, nullptr) < 0) {
    error = "cannot open " + path;
    state_.reset();
    return false;
  }
  if (avformat_find_stream_info(s.format, nullptr) < 0) {
    error = "cannot read the streams of " + path;
    state_.reset();
    return false;
  }
  const AVCodec* decoder = nullptr;
  s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (s.stream < 0 || !decoder) {
    error = path + " has no video that can be decoded";
    state_.reset();
    return false;
  }
  const AVStream* st = s.format->streams[s.stream];
  s.codec = avcodec_alloc_context3(decoder);
  s.frame = av_frame_alloc();
  s.packet = av_packet_alloc();
  if (!s.codec || !s.frame || !s.packet || avcodec_parameters_to_context(s.codec, st->codecpar) < 0 ||
      avcodec_open2(s.codec, decoder, nullptr) < 0) {
    error = "cannot start the decoder for " + path;
    state_.reset();
    return false;
  }
  s.timeBase = av_q2d(st->time_base);
  // A missing start counts as 0; left in, the marker value would shift the picture times by a huge
  // amount.
  s.startTime = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
  s.audioStream = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  s.path = path;
  return true;
}

bool VideoDecoder::HasAudio() const { return state_ && state_->audioStream >= 0; }

namespace {

// Everything one decoding of a sound track holds, let go together.
struct AudioRun {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwrContext* resample = nullptr;
  ~AudioRun() {
    swr_free(&resample);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

}  // namespace

bool VideoDecoder::DecodeAudio(int sampleRate, PcmClip& out, std::string& error) const {
  out = PcmClip();
  if (!HasAudio()) {
    error = state_ ? state_->path + " has no sound track" : "no video is open";
    return false;
  }
  const std::string& path = state_->path;
  AudioRun run;
  if (avformat_open_input(&run.format, path.c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(run.format, nullptr) < 0) {
    error = "cannot open " + path + " for its sound";
    return false;
  }
  const AVCodec* decoder = nullptr;
  const int stream = av_find_best_stream(run.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  run.codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
  run.frame = av_frame_alloc();
  run.packet = av_packet_alloc();
  if (stream < 0 || !run.codec || !run.frame || !run.packet ||
      avcodec_parameters_to_context(run.codec, run.format->streams[stream]->codecpar) < 0 ||
      avcodec_open2(run.codec, decoder, nullptr) < 0) {
    error = "cannot decode the sound of " + path;
    return false;
  }
  // Mono stays mono; two or more channels, 5.1 sound included, come out as stereo.
  const int channels = run.codec->ch_layout.nb_channels >= 2 ? 2 : 1;
  AVChannelLayout layout;
  av_channel_layout_default(&layout, channels);
  const int rc = swr_alloc_set_opts2(&run.resample, &layout, AV_SAMPLE_FMT_S16, sampleRate, &run.codec->ch_layout,
                                     run.codec->sample_fmt, run.codec->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&layout);
  if (rc < 0 || swr_init(run.resample) < 0) {
    error = "cannot convert the sound of " + path;
    return false;
  }
  out.sampleRate = sampleRate;
  out.channels = channels;
  // Converts one decoded frame (or, with none, what the converter still holds) onto `out`.
  auto convert = [&](const AVFrame* f) {
    const int in = f ? f->nb_samples : 0;
    // An upper bound per channel, as the exact count depends on what the converter has buffered.
    // The buffer grows by that much and is cut back to what was made: room 950 and made 941 in
    // stereo adds 1900 values, then keeps 1882.
    const int room = swr_get_out_samples(run.resample, in);
    if (room <= 0) return;
    const std::size_t at = out.samples.size();
    out.samples.resize(at + static_cast<std::size_t>(room) * static_cast<std::size_t>(channels));
    std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(out.samples.data() + at)};
    const int made = swr_convert(run.resample, dst, room, f ? const_cast<const std::uint8_t**>(f->extended_data) : nullptr, in);
    out.samples.resize(at + static_cast<std::size_t>(made > 0 ? made : 0) * static_cast<std::size_t>(channels));
  };
  auto drain = [&]() {
    while (avcodec_receive_frame(run.codec, run.frame) == 0) {
      convert(run.frame);
      av_frame_unref(run.frame);
    }
  };
  while (av_read_frame(run.format, run.packet) >= 0) {
    if (run.packet->stream_index == stream && avcodec_send_packet(run.codec, run.packet) >= 0) drain();
    av_packet_unref(run.packet);
  }
  // The order matters: the decoder gives up its last frames first, then the converter its
  // remaining samples, which may include part of those frames.
  avcodec_send_packet(run.codec, nullptr);
  drain();
  convert(nullptr);
  if (out.samples.empty()) {
    error = "the sound track of " + path + " is empty";
    return false;
  }
  return true;
}

// The container's duration is in units of AV_TIME_BASE, so 2500000 is 2.5 seconds. Failing that,
// the stream's own duration is used, and 0 means the length is not known.
double VideoDecoder::Length() const {
  if (!state_) return 0;
  const State& s = *state_;
  // The file's own length first (its movie header): the one the headless clock reads too, so
  // that a player loops at the same moment in the window and headless.
  if (s.format->duration > 0) return static_cast<double>(s.format->duration) / AV_TIME_BASE;
  const AVStream* st = s.format->streams[s.stream];
  return st->duration > 0 ? static_cast<double>(st->duration) * s.timeBase : 0;
}

// Returns whether Pixels changed. With pictures at 0, 0.04 and 0.08, a first ShowAt(0.05) converts
// 0 and 0.04 and keeps 0.08 pending; ShowAt(0.06) then returns false, and ShowAt(0.02) rewinds
// because 0.02 is before the 0.04 shown. Past the end of the clip the last picture stays in
// Pixels.
bool VideoDecoder::ShowAt(double seconds) {
  if (!state_) return false;
  State& s = *state_;
  if (seconds + kSlack < s.shownAt) s.Rewind();
  bool changed = false;
  for (;;) {
    if (!s.pending) {
      if (!s.DecodeNext()) break;
      s.pending = true;
    }
    const double at = s.Seconds(*s.frame);
    // The first picture is shown even before its time, so the player never starts blank.
    if (at > seconds + kSlack && s.shownAt > -std::numeric_limits<double>::infinity()) break;
    s.Convert();
    s.shownAt = at;
    s.pending = false;
    av_frame_unref(s.frame);
    changed = true;
    if (at > seconds + kSlack) break;
  }
  return changed;
}

int VideoDecoder::Width() const { return state_ ? state_->codec->width : 0; }
int VideoDecoder::Height() const { return state_ ? state_->codec->height : 0; }
const std::vector<std::uint8_t>& VideoDecoder::Pixels() const {
  // Gives callers a valid reference when no video is open.
  static const std::vector<std::uint8_t> kNone;
  return state_ ? state_->pixels : kNone;
}

}  // namespace zk::gles
