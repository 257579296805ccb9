#pragma once
#include <filesystem>
#include <memory>

#include "engine/audio/AudioOutput.h"

namespace engine {

// The sound output for the game: SDL_mixer on the default device, or a silent output when the
// machine has no sound device or it cannot be opened (said once in the log). Never fails.
// Set it with AudioOutput::SetCurrent before the scene plays, and clear it (SetCurrent(nullptr))
// after the scene is gone and before the output is destroyed.
std::unique_ptr<AudioOutput> OpenAudioOutput(const std::filesystem::path& soundsFolder);

}  // namespace engine
