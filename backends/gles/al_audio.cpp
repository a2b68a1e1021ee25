// OpenAL playback over a fixed pool of sources; degrades to silence when no device opens.
#include "backends/gles/al_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zk::gles {

namespace {

// Catches what the sound libraries write to the standard error stream while the device opens
// (a machine without sound makes them print a dozen lines), so that it goes to our debug log.
class StderrCapture {
 public:
  // Flushing first sends text already buffered to the real stream. The swap is made on the file
  // descriptor, so it also catches libraries that write past stdio.
  StderrCapture() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    if (!file_) return;
    saved_ = ::dup(STDERR_FILENO);
    if (saved_ < 0 || ::dup2(::fileno(file_), STDERR_FILENO) < 0) {
      // A saved_ of -1 tells Finish that there is nothing to put back; the temporary file is still
      // read and closed there.
      if (saved_ >= 0) ::close(saved_);
      saved_ = -1;
    }
  }
  // Puts the stream back if Finish was not called; after an earlier call file_ is null and this
  // does nothing.
  ~StderrCapture() { Finish(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Puts the stream back and returns the lines written meanwhile.
  std::vector<std::string> Finish() {
    std::vector<std::string> lines;
    if (!file_) return lines;
    // Must come before the descriptor is swapped back, or text still buffered would land on the
    // real stream instead of in the file.
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
    // The writes through the duplicated descriptor moved the shared file position to the end.
    std::rewind(file_);
    char buffer[1024];
    std::string line;
    while (std::fgets(buffer, sizeof buffer, file_)) {
      line += buffer;
      // fgets returns at most 1023 characters, so a line of 1500 comes in two pieces and is joined
      // here until its newline arrives.
      if (line.back() != '\n') continue;
      line.pop_back();
      if (!line.empty()) lines.push_back(line);
      line.clear();
    }
    // The last line may lack a newline.
    if (!line.empty()) lines.push_back(line);
    std::fclose(file_);
    file_ = nullptr;
    return lines;
  }

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

}  // namespace

AlAudio::AlAudio(AudioOptions options, LogSink log) : log_(SinkOrStderr(std::move(log))) {
  if (!options.openDevice) return;
  StderrCapture capture;
  ALCdevice* device = alcOpenDevice(options.deviceName.empty() ? nullptr : options.deviceName.c_str());
  ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
  // Finish has to run before the log_ calls below: the log may itself write to stderr, and its
  // lines would vanish into the capture file.
  for (const std::string& line : capture.Finish())
    if (options.debugLog) options.debugLog("audio: " + line);
  if (device == nullptr) {
    log_("audio: no audio device could be opened" +
         (options.deviceName.empty() ? std::string() : " (" + options.deviceName + ")") + "; the game runs silent");
    return;
  }
  if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
    log_("audio: the audio device gave no context; the game runs silent");
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    return;
  }
  // Set only once the context is current, so a non-null device_ is enough for the other methods to
  // know that OpenAL calls will work.
  device_ = device;
  context_ = context;
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  for (int i = 0; i < options.maxVoices; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    // The device may offer fewer sources than asked for. If the 21st is refused, the pool simply
    // has 20 voices.
    if (alGetError() != AL_NO_ERROR) break;
    voices_.push_back({source, 0, false, 0});
  }
}

AlAudio::~AlAudio() {
  if (device_ == nullptr) return;
  // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached to
  // a source. The context is released before it is destroyed, and the device is closed last.
  for (Voice& voice : voices_) {
    alSourceStop(voice.source);
    alDeleteSources(1, &voice.source);
  }
  for (Clip& clip : clips_) {
    if (clip.buffer != 0) alDeleteBuffers(1, &clip.buffer);
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// The clip is stored even when silent, so its id and duration work without a device. Ids are the
// index plus one, which keeps 0 for failure; clips are never removed, so an id stays valid.
ClipId AlAudio::AddClip(const PcmClip& pcm, const std::string& name) {
  if (pcm.sampleRate <= 0 || (pcm.channels != 1 && pcm.channels != 2)) return 0;
  Clip clip;
  clip.path = name;
  clip.duration = pcm.Duration();
  if (device_ != nullptr) {
    alGenBuffers(1, &clip.buffer);
    // The size is in bytes: 88200 samples of 16 bits make 176400.
    alBufferData(clip.buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      log_("audio: the device refused sound " + name);
      alDeleteBuffers(1, &clip.buffer);
      // The refused clip keeps its id and duration; Play recognises it by the zero buffer and
      // returns no voice.
      clip.buffer = 0;
    }
  }
  clips_.push_back(clip);
  return static_cast<ClipId>(clips_.size());
}

int AlAudio::OutputRate() const {
  if (device_ == nullptr) return 44100;
  ALCint rate = 0;
  alcGetIntegerv(static_cast<ALCdevice*>(device_), ALC_FREQUENCY, 1, &rate);
  return rate > 0 ? rate : 44100;
}

// Only clips loaded here are found again by path; one given straight to AddClip is not.
ClipId AlAudio::LoadClip(const std::string& path) {
  if (auto found = clipByPath_.find(path); found != clipByPath_.end()) return found->second;
  PcmClip pcm;
  std::string error;
  ClipId id = 0;
  if (!LoadPcmClip(path, pcm, &error)) {
    log_("audio: cannot load sound " + path + " (" + error + "); it will not play");
  } else {
    id = AddClip(pcm, path);
  }
  // A missing file is remembered too, so it is reported once, not on every play.
  clipByPath_[path] = id;
  return id;
}

double AlAudio::ClipDuration(ClipId clip) const {
  if (clip <= 0 || clip > static_cast<ClipId>(clips_.size())) return 0.0;
  return clips_[static_cast<std::size_t>(clip - 1)].duration;
}

AlAudio::Voice* AlAudio::FindVoice(VoiceId voice) {
  for (Voice& v : voices_) {
    // Stopped and unused voices carry id 0, so without this test a search for "no voice" would
    // match one of them. A handle whose source has since been reused matches nothing, which makes
    // late calls with it harmless.
    if (voice != 0 && v.id == voice) return &v;
  }
  return nullptr;
}

const AlAudio::Voice* AlAudio::FindVoice(VoiceId voice) const {
  return const_cast<AlAudio*>(this)->FindVoice(voice);
}

// Returns null only when the pool is empty or every source is busy with a loop. A paused voice
// counts as busy, but a paused one-shot can still be cut.
AlAudio::Voice* AlAudio::FreeVoice() {
  Voice* oldest = nullptr;
  for (Voice& v : voices_) {
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && state != AL_PAUSED) return &v;
    // With one-shots started as 7, 3 and 9, the one numbered 3 is cut.
    if (!v.loop && (oldest == nullptr || v.startOrder < oldest->startOrder)) oldest = &v;
  }
  // Every source busy: cut the oldest one-shot; loops (music) are never cut.
  if (oldest != nullptr) alSourceStop(oldest->source);
  return oldest;
}

VoiceId AlAudio::Play(ClipId clip, const PlayOptions& options) {
  if (device_ == nullptr || clip <= 0 || clip > static_cast<ClipId>(clips_.size())) return 0;
  const Clip& data = clips_[static_cast<std::size_t>(clip - 1)];
  if (data.buffer == 0) return 0;
  Voice* voice = FreeVoice();
  if (voice == nullptr) return 0;
  const ALuint s = voice->source;
  // OpenAL rejects a new buffer on a playing or paused source; FreeVoice hands out only sources
  // that are neither. Sources are reused, so each setting that matters is written again on every
  // play.
  alSourcei(s, AL_BUFFER, static_cast<ALint>(data.buffer));
  alSourcef(s, AL_GAIN, options.volume);
  alSourcef(s, AL_PITCH, options.pitch);
  alSourcei(s, AL_LOOPING, options.loop ? AL_TRUE : AL_FALSE);
  if (options.positional) {
    alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(s, AL_POSITION, options.position.x, options.position.y, options.position.z);
    // With a reference of 2 and a rolloff of 1, the gain is halved at 4 units and falls to 1/30 at
    // 60, where the clamping stops it.
    alSourcef(s, AL_REFERENCE_DISTANCE, options.referenceDistance);
    alSourcef(s, AL_MAX_DISTANCE, options.maxDistance);
    alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
  } else {
    // Relative to the listener at its own position: heard evenly in both ears.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
    // Turns distance attenuation off; the positional branch has to set it back to 1.
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
  }
  alSourcef(s, AL_SEC_OFFSET, static_cast<ALfloat>(options.offset));  // taken when it starts
  alSourcePlay(s);
  // A new id for each play, even on the same source, cuts off the handle of the sound that was
  // there before.
  voice->id = nextVoice_++;
  voice->loop = options.loop;
  voice->startOrder = ++playCount_;
  return voice->id;
}

void AlAudio::Stop(VoiceId voice) {
  if (Voice* v = FindVoice(voice)) {
    alSourceStop(v->source);
    v->id = 0;
  }
}

void AlAudio::StopAll() {
  for (Voice& v : voices_) {
    alSourceStop(v.source);
    v.id = 0;
  }
}

// A voice that ends by itself keeps its id until its source is reused, so finding it is not enough
// and OpenAL is asked for the state.
bool AlAudio::IsPlaying(VoiceId voice) const {
  const Voice* v = FindVoice(voice);
  if (v == nullptr) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void AlAudio::SetPaused(VoiceId voice, bool paused) {
  Voice* v = FindVoice(voice);
  if (v == nullptr) return;
  ALint state = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  // Both state checks matter: alSourcePlay on a source already playing starts it over, and on a
  // finished one it would play the sound again.
  if (paused && state == AL_PLAYING) alSourcePause(v->source);
  if (!paused && state == AL_PAUSED) alSourcePlay(v->source);
}

bool AlAudio::IsPaused(VoiceId voice) const {
  const Voice* v = FindVoice(voice);
  if (v == nullptr) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  return state == AL_PAUSED;
}

double AlAudio::Offset(VoiceId voice) const {
  const Voice* v = FindVoice(voice);
  if (v == nullptr) return -1;
  ALint state = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING && state != AL_PAUSED) return -1;
  ALfloat seconds = 0;
  alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void AlAudio::Seek(VoiceId voice, double seconds) {
  if (Voice* v = FindVoice(voice)) alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
}

void AlAudio::SetVoiceVolume(VoiceId voice, float volume) {
  if (Voice* v = FindVoice(voice)) alSourcef(v->source, AL_GAIN, volume);
}

void AlAudio::SetVoicePosition(VoiceId voice, glm::vec3 position) {
  if (Voice* v = FindVoice(voice)) alSource3f(v->source, AL_POSITION, position.x, position.y, position.z);
}

void AlAudio::SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) {
  if (device_ == nullptr) return;
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  // OpenAL takes both directions in one array, forward first and then up.
  const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

void AlAudio::SetMasterVolume(float volume) {
  // The listener's gain multiplies that of every source, so the voices' own volumes stay as they
  // are.
  if (device_ != nullptr) alListenerf(AL_GAIN, volume);
}

}  // namespace zk::gles
