#include "engine/audio/AudioOutput.h"

#include "engine/audio/SilentAudioOutput.h"

namespace engine {

namespace {
// Never destroyed: sources destroyed during program exit still report to it.
SilentAudioOutput& DefaultOutput() {
  static auto* output = new SilentAudioOutput();
  return *output;
}
AudioOutput* current = nullptr;
}  // namespace

AudioOutput& AudioOutput::Current() { return current != nullptr ? *current : DefaultOutput(); }

void AudioOutput::SetCurrent(AudioOutput* output) { current = output; }

}  // namespace engine
