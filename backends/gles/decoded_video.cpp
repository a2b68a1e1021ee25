// Decoders opened and closed as the players start and stop; pictures uploaded once a frame;
// sound tracks kept in step with the pictures' clock.
#include "backends/gles/decoded_video.h"

#include <cmath>

#include "backends/gles/gl_renderer.h"

namespace zk::gles {

namespace {
constexpr double kBackSlack = 1e-4;  // seconds: a clock this little earlier has not gone back
constexpr double kDrift = 0.25;      // seconds the sound may be away from the picture
}  // namespace

std::string VideoTextureName(int id) { return "video:" + std::to_string(id); }

DecodedVideo::DecodedVideo(LogSink log, VideoSound* sound) : log_(SinkOrStderr(std::move(log))), sound_(sound) {}

DecodedVideo::Track DecodedVideo::TrackOf(const std::string& path, const VideoDecoder& decoder) {
  if (auto it = tracks_.find(path); it != tracks_.end()) return it->second;
  Track track;
  if (decoder.HasAudio()) {
    PcmClip pcm;
    std::string error;
    if (decoder.DecodeAudio(sound_->VideoSoundRate(), pcm, error)) {
      track.clip = sound_->AddVideoSound(pcm);
      track.length = pcm.Duration();
    } else {
      log_("video: " + error + "; it plays without sound");
    }
  }
  tracks_[path] = track;
  return track;
}

double DecodedVideo::Open(int id, const std::string& path, bool loop) {
  (void)loop;  // the player's clock wraps; the decoder and the sound start over when it goes back
  Close(id);
  Player player;
  player.decoder = std::make_unique<VideoDecoder>();
  std::string error;
  if (!player.decoder->Open(path, error)) {
    log_("video: " + error);
    return -1;
  }
  if (sound_ && sound_->CanPlayVideoSound()) {
    const Track track = TrackOf(path, *player.decoder);
    player.clip = track.clip;
    player.soundLength = track.length;
  }
  const double length = player.decoder->Length();
  players_[id] = std::move(player);
  return length;
}

void DecodedVideo::Close(int id) {
  auto it = players_.find(id);
  if (it == players_.end()) return;
  if (it->second.voice) sound_->StopVideoSound(it->second.voice);
  players_.erase(it);
}

void DecodedVideo::Show(int id, double seconds) {
  auto it = players_.find(id);
  if (it == players_.end()) return;
  Player& player = it->second;
  if (player.decoder->ShowAt(seconds)) player.changed = true;
  if (player.clip) FollowClock(player, seconds);
}

void DecodedVideo::FollowClock(Player& p, double seconds) {
  const bool first = p.clock < 0;
  const bool standing = !first && seconds == p.clock;
  const bool back = !first && seconds + kBackSlack < p.clock;
  p.clock = seconds;
  if (standing) {
    if (p.voice && !p.held) sound_->PauseVideoSound(p.voice, true);
    p.held = p.voice != 0;
    return;
  }
  if (p.held) {
    sound_->PauseVideoSound(p.voice, false);
    p.held = false;
  }
  if (first || back) {
    if (p.voice) sound_->StopVideoSound(p.voice);
    p.voice = seconds < p.soundLength ? sound_->PlayVideoSound(p.clip, seconds) : 0;
    return;
  }
  if (!p.voice) return;
  const double at = sound_->VideoSoundOffset(p.voice);
  if (at < 0) {
    p.voice = 0;  // the track is over; the next loop starts it again
    return;
  }
  // A long frame or another game speed took them apart: the picture's clock leads.
  if (std::abs(at - seconds) > kDrift && seconds < p.soundLength) sound_->SeekVideoSound(p.voice, seconds);
}

void DecodedVideo::Upload(GlRenderer& renderer) {
  for (auto& [id, player] : players_) {
    if (!player.changed || player.decoder->Pixels().empty()) continue;
    renderer.SetTexturePixels(VideoTextureName(id), player.decoder->Width(), player.decoder->Height(),
                              player.decoder->Pixels().data());
    player.changed = false;
  }
}

}  // namespace zk::gles
