// Engine voices on OpenAL. Positions are mirrored in z like the picture: OpenAL is
// right-handed, the game's world left-handed, so without it left and right would swap.
#include "backends/gles/al_audio_device.h"

#include "backends/gles/frame_builder.h"

namespace zk::gles {

// Only a reference to audio is kept, so it must outlive this object.
AlAudioDevice::AlAudioDevice(AlAudio& audio, std::string assetsDir) : audio_(audio), assetsDir_(std::move(assetsDir)) {}

ClipId AlAudioDevice::ClipFor(const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second;
  const ClipId id = audio_.LoadClip(assetsDir_ + "/" + path);
  clips_.emplace(path, id);
  return id;
}

int AlAudioDevice::Play(const zk::ClipRef& clip, float volume, bool loop, bool spatial, zk::Vec3 position) {
  if (clip.Empty()) return 0;
  const ClipId id = ClipFor(clip.path);
  if (!id) return 0;
  PlayOptions options;
  // The master volume is left out because it acts on the listener. A loop asked for at 0.8 with
  // music_ at 0.5 plays at 0.4.
  options.volume = volume * (loop ? music_ : effects_);
  options.loop = loop;
  options.positional = spatial;
  options.position = MirrorPoint(position);
  const int voice = audio_.Play(id, options);
  // Remembers the volume asked for, not the scaled one, so SetVolumes can scale it anew.
  Remember(voice, volume, loop);
  return voice;
}

// Sweeps out ended voices even when voice is 0. Paused ones stay, since they can resume and must
// follow volume changes made meanwhile.
void AlAudioDevice::Remember(int voice, float volume, bool loop) {
  for (auto it = voices_.begin(); it != voices_.end();)
    it = audio_.IsPlaying(it->first) || audio_.IsPaused(it->first) ? std::next(it) : voices_.erase(it);
  if (voice) voices_[voice] = {volume, loop};
}

int AlAudioDevice::AddVideoSound(const PcmClip& track) {
  if (track.samples.empty()) return 0;
  return audio_.AddClip(track, "video sound " + std::to_string(++videoTracks_));
}

int AlAudioDevice::PlayVideoSound(int clip, double offset) {
  if (clip == 0) return 0;
  PlayOptions options;
  options.volume = effects_;
  options.offset = offset;
  const int voice = audio_.Play(clip, options);
  // Noted as 1.0 because effects_ is applied on top; as a one-shot it follows the effects volume.
  Remember(voice, 1.0f, false);
  return voice;
}

void AlAudioDevice::SetVolumes(float master, float music, float effects) {
  master_ = master;
  music_ = music;
  effects_ = effects;
  audio_.SetMasterVolume(master);
  // Computed from the remembered volume each time, so repeated changes do not pile up.
  for (const auto& [voice, v] : voices_)
    audio_.SetVoiceVolume(voice, v.volume * (v.loop ? music_ : effects_));
}

void AlAudioDevice::Stop(int voice) {
  audio_.Stop(voice);
  voices_.erase(voice);
}
bool AlAudioDevice::IsPlaying(int voice) const { return audio_.IsPlaying(voice); }
void AlAudioDevice::SetVoicePosition(int voice, zk::Vec3 position) { audio_.SetVoicePosition(voice, MirrorPoint(position)); }

void AlAudioDevice::SetListener(zk::Vec3 position, zk::Quat rotation) {
  // The directions are rotated in the engine's axes first and mirrored afterwards, which keeps
  // them consistent with the mirrored positions.
  audio_.SetListener(MirrorPoint(position), MirrorPoint(rotation * zk::kForward), MirrorPoint(rotation * zk::kUp));
}

}  // namespace zk::gles
