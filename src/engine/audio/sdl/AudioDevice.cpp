/*
 * Tries SDL_mixer first and falls back to a silent output, logging the reason Open left in `why`,
 * so the caller gets a usable object either way.
 */
#include "engine/audio/sdl/AudioDevice.h"

#include <fmt/format.h>
#include <string>

#include "engine/audio/SilentAudioOutput.h"
#include "engine/audio/sdl/MixerAudioOutput.h"
#include "engine/runtime/Log.h"

namespace engine {

std::unique_ptr<AudioOutput> OpenAudioOutput(const std::filesystem::path& soundsFolder) {
  std::string why;
  if (auto mixer = MixerAudioOutput::Open(soundsFolder, &why)) return mixer;
  Log::Info(fmt::format("Sound is off ({})", why));
  return std::make_unique<SilentAudioOutput>();
}

}  // namespace engine
