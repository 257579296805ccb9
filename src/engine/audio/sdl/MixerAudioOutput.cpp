/*
 * Plays audio sources through SDL_mixer: sources marked isMusic share its single music stream, the
 * others each take a mixing channel. OnPlay loads the clip's file on first use, starts it and
 * records which source has which channel; the other callbacks look the source up there and act on
 * its channel or on the music. A sound that ends inside the mixer is not reported back, so its
 * record stays until the source stops or the channel is used again.
 */
#include "engine/audio/sdl/MixerAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Log.h"

namespace engine {

namespace {

constexpr int CHUNK_SAMPLES = 1024;
constexpr float SEEK_EPSILON = 0.01f;  // seconds; plays from closer to the start begin at the start

// Maps 0..1 onto the mixer's 0..128, so 0.5 becomes 64; a muted source gives 0.
int MixerVolume(const AudioSource& source) {
  return static_cast<int>(std::lround(std::clamp(source.effectiveVolume(), 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

// Owns the loaded files, which stay cached until the output is destroyed. `playing` and
// Channel::owner hold the same link from both ends, so they must be set and cleared together.
struct MixerAudioOutput::Impl {
  struct Channel {
    const AudioSource* owner = nullptr;
    Mix_Chunk* partial = nullptr;  // a view into a chunk that starts later; freed with the play
  };

  std::filesystem::path folder;
  std::unordered_map<std::string, Mix_Chunk*> chunks;  // nullptr: the file did not load
  std::unordered_map<std::string, Mix_Music*> tracks;
  std::vector<Channel> channels;
  std::unordered_map<const AudioSource*, int> playing;
  const AudioSource* music = nullptr;
  // Bytes of one sample frame in the device's format; Start needs it to turn seconds into a byte
  // offset.
  int frameBytes = 4;
  int frequency = FREQUENCY;
  bool audioStarted = false;
  bool mixerOpen = false;
  bool warnedFull = false;

  std::string PathOf(const AudioClip& clip) const {
    std::filesystem::path p(clip.path);
    return (p.is_absolute() ? p : folder / p).string();
  }

  Mix_Chunk* ChunkFor(const AudioClip& clip) {
    if (clip.path.empty()) return nullptr;
    std::string path = PathOf(clip);
    if (auto it = chunks.find(path); it != chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) Log::Warning(fmt::format("Cannot load sound {}: {}", path, Mix_GetError()));
    // A failed load is stored as well, so a missing file is tried and warned about once, not at
    // each play.
    chunks.emplace(path, chunk);
    return chunk;
  }

  Mix_Music* TrackFor(const AudioClip& clip) {
    if (clip.path.empty()) return nullptr;
    std::string path = PathOf(clip);
    if (auto it = tracks.find(path); it != tracks.end()) return it->second;
    Mix_Music* track = Mix_LoadMUS(path.c_str());
    if (track == nullptr) Log::Warning(fmt::format("Cannot load music {}: {}", path, Mix_GetError()));
    tracks.emplace(path, track);
    return track;
  }

  int ChannelOf(const AudioSource& source) const {
    auto it = playing.find(&source);
    return it == playing.end() ? -1 : it->second;
  }

  // Clears both ends of the link and frees the partial chunk. It does not halt a channel playing a
  // full cached chunk; Halt does that first.
  void Release(int channel) {
    Channel& c = channels[static_cast<std::size_t>(channel)];
    if (c.owner != nullptr) playing.erase(c.owner);
    c.owner = nullptr;
    if (c.partial != nullptr) {
      Mix_FreeChunk(c.partial);  // halts the channel if it still plays it
      c.partial = nullptr;
    }
  }

  void Halt(const AudioSource& source) {
    int channel = ChannelOf(source);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    Release(channel);
  }

  // Starts chunk (or its tail from `seconds`) on a free channel, growing the channel count
  // when every channel is busy. -1 when none can be had.
  int Start(Mix_Chunk* chunk, float seconds, bool loop) {
    Mix_Chunk* partial = nullptr;
    // A loop is started from its beginning, because a partial chunk would repeat only its tail.
    if (!loop && seconds > SEEK_EPSILON) {
      // Cut to whole frames before scaling to bytes, or the channels could swap or samples split.
      // 0.5 s at 44100 Hz with 4-byte frames is 22050 frames, offset 88200.
      auto offset = static_cast<Uint32>(seconds * static_cast<float>(frequency)) * static_cast<Uint32>(frameBytes);
      if (offset >= chunk->alen) return -1;  // nothing left to hear
      // The samples are not copied: the partial chunk points into the cached one, which must
      // therefore outlive it.
      partial = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
      if (partial != nullptr) partial->volume = chunk->volume;
    }
    Mix_Chunk* shown = partial != nullptr ? partial : chunk;
    int channel = Mix_PlayChannel(-1, shown, loop ? -1 : 0);
    while (channel < 0 && static_cast<int>(channels.size()) < MAX_CHANNELS) {
      Grow();
      channel = Mix_PlayChannel(-1, shown, loop ? -1 : 0);
    }
    if (channel < 0) {
      if (partial != nullptr) Mix_FreeChunk(partial);
      if (!warnedFull)
        Log::Warning(fmt::format("Every one of {} sound channels is busy; a sound is skipped", MAX_CHANNELS));
      warnedFull = true;
      return -1;
    }
    // Must come before the new partial is stored, or it would free the chunk just started. Freeing
    // the old partial leaves the new sound alone, as the channel no longer plays the old one.
    Release(channel);  // a sound that ended by itself leaves its old owner mapped
    channels[static_cast<std::size_t>(channel)].partial = partial;
    return channel;
  }

  void Grow() {
    int count = std::min(MAX_CHANNELS, static_cast<int>(channels.size()) * 2);
    // Sized by what the mixer reports, so channel numbers and indexes here keep matching.
    channels.resize(static_cast<std::size_t>(Mix_AllocateChannels(count)));
  }

  void PlayMusic(const AudioSource& source) {
    Mix_Music* track = TrackFor(*source.clip());
    if (track == nullptr) return;
    // A positive time tells a resume from a fresh Play, which sets the time to 0 and has to start
    // the track over.
    if (music == &source && Mix_PausedMusic() != 0 && source.time() > 0) {
      Mix_ResumeMusic();
      return;
    }
    // Music counts plays, so 1 is once; Mix_PlayChannel counts extra repeats, so there once is 0.
    if (Mix_PlayMusic(track, source.loop() ? -1 : 1) != 0) {
      Log::Warning(fmt::format("Cannot play music {}: {}", source.clip()->path, Mix_GetError()));
      return;
    }
    if (source.time() > SEEK_EPSILON) Mix_SetMusicPosition(source.time());
    Mix_VolumeMusic(MixerVolume(source));
    // The stream now belongs to this source. A late OnStop from the previous one no longer matches
    // and cannot halt the new track.
    music = &source;
  }
};

MixerAudioOutput::MixerAudioOutput() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<MixerAudioOutput> MixerAudioOutput::Open(std::filesystem::path soundsFolder, std::string* error) {
  // On an early return the destructor cleans up, guided by audioStarted and mixerOpen, so each
  // flag is set right after its step succeeds.
  std::unique_ptr<MixerAudioOutput> self(new MixerAudioOutput());
  Impl& impl = *self->impl_;
  impl.folder = std::move(soundsFolder);
  auto fail = [error](const std::string& why) {
    if (error != nullptr) *error = why;
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("no audio: ") + SDL_GetError());
  impl.audioStarted = true;
  // A driver asked for by name is tried even when it lists no devices (the dummy driver).
  if (SDL_getenv("SDL_AUDIODRIVER") == nullptr && SDL_GetNumAudioDevices(0) == 0) return fail("no audio device");
  if (Mix_OpenAudio(FREQUENCY, MIX_DEFAULT_FORMAT, 2, CHUNK_SAMPLES) != 0) {
    return fail(std::string("cannot open the audio device: ") + Mix_GetError());
  }
  impl.mixerOpen = true;
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  // The device may have been opened with another format than requested, and seeking needs the real
  // one: 16 bits in stereo make 16 / 8 * 2 = 4 bytes a frame.
  if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
    impl.frequency = frequency;
    impl.frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
  }
  impl.channels.resize(static_cast<std::size_t>(Mix_AllocateChannels(START_CHANNELS)));
  return self;
}

MixerAudioOutput::~MixerAudioOutput() {
  Impl& impl = *impl_;
  if (impl.mixerOpen) {
    // The order matters: silence everything, free the partial chunks, then the cached chunks they
    // point into, and close the mixer last.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (std::size_t i = 0; i < impl.channels.size(); ++i) impl.Release(static_cast<int>(i));
    for (auto& [path, chunk] : impl.chunks) {
      if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
    for (auto& [path, track] : impl.tracks) {
      if (track != nullptr) Mix_FreeMusic(track);
    }
    Mix_CloseAudio();
  }
  // Outside the block above, since audio may have started without the mixer opening.
  if (impl.audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioOutput::OnPlay(const AudioSource& source) {
  if (source.clip() == nullptr) return;
  Impl& impl = *impl_;
  if (source.isMusic) {
    impl.PlayMusic(source);
    return;
  }
  int channel = impl.ChannelOf(source);
  // As with music, time 0 means a restart, which goes on to the full path below.
  if (channel >= 0 && Mix_Paused(channel) != 0 && source.time() > 0) {
    Mix_Resume(channel);  // UnPause
    return;
  }
  // Also reached by a seek or a switch to looping; halting first keeps a source from sounding on
  // two channels.
  impl.Halt(source);
  Mix_Chunk* chunk = impl.ChunkFor(*source.clip());
  if (chunk == nullptr) return;
  channel = impl.Start(chunk, source.time(), source.loop());
  if (channel < 0) return;
  impl.channels[static_cast<std::size_t>(channel)].owner = &source;
  impl.playing[&source] = channel;
  // Set on each start because a channel keeps the volume of the sound it played before.
  Mix_Volume(channel, MixerVolume(source));
}

void MixerAudioOutput::OnPause(const AudioSource& source) {
  if (impl_->music == &source) {
    Mix_PauseMusic();
    return;
  }
  if (int channel = impl_->ChannelOf(source); channel >= 0) Mix_Pause(channel);
}

void MixerAudioOutput::OnStop(const AudioSource& source) {
  if (impl_->music == &source) {
    Mix_HaltMusic();
    impl_->music = nullptr;
    return;
  }
  impl_->Halt(source);
}

void MixerAudioOutput::OnVolumeChanged(const AudioSource& source) {
  if (impl_->music == &source) {
    Mix_VolumeMusic(MixerVolume(source));
    return;
  }
  if (int channel = impl_->ChannelOf(source); channel >= 0) Mix_Volume(channel, MixerVolume(source));
}

// A sound that starts looping mid-play must not end at its length: play it again as a loop.
// One that stops looping needs nothing: the source stops it at its end.
void MixerAudioOutput::OnLoopChanged(const AudioSource& source) {
  if (!source.loop() || !source.isPlaying()) return;
  OnPlay(source);
}

// OnStop uses only the address of the source, which suits one being destroyed, and leaves no
// pointer to it behind.
void MixerAudioOutput::OnSourceGone(const AudioSource& source) { OnStop(source); }

bool MixerAudioOutput::IsSounding(const AudioSource& source) const {
  // A paused track still counts as playing for the mixer, so both questions are needed; the same
  // goes for channels.
  if (impl_->music == &source) return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
  int channel = impl_->ChannelOf(source);
  return channel >= 0 && Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
}

int MixerAudioOutput::ChannelOf(const AudioSource& source) const { return impl_->ChannelOf(source); }

int MixerAudioOutput::ChannelVolume(int channel) const {
  // Negative numbers must not get through: the mixer takes channel -1 as all channels.
  if (channel < 0 || channel >= channelCount()) return 0;
  // A volume of -1 asks for the current value without changing it.
  return Mix_Volume(channel, -1);
}

int MixerAudioOutput::channelCount() const { return static_cast<int>(impl_->channels.size()); }

int MixerAudioOutput::loadedClipCount() const {
  int n = 0;
  for (const auto& [path, chunk] : impl_->chunks) n += chunk != nullptr ? 1 : 0;
  for (const auto& [path, track] : impl_->tracks) n += track != nullptr ? 1 : 0;
  return n;
}

std::string MixerAudioOutput::deviceName() const {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver != nullptr ? driver : "";
}

}  // namespace engine
