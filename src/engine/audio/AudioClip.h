#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A sound: its name, where it lives (under assets/sounds) and its shape. The game needs only
// the length (sound players wait for it); the samples are optional and stay empty until the
// output backend (or a clip made in code) fills them.
class AudioClip {
 public:
  std::string name;
  std::string path;  // relative to assets/sounds, e.g. "coin.wav"
  float length = 0;  // seconds
  int frequency = 44100;  // sample frames per second
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1..1

  AudioClip() = default;
  AudioClip(std::string clipName, float lengthSeconds, int sampleRate = 44100, int channelCount = 1);

  bool samplesLoaded() const { return !samples.empty(); }
  int sampleFrames() const;  // length × frequency, rounded down

  // The shape of a PCM (8, 16, 24, 32 bit) or float (32 bit) WAV file, without its samples.
  // Empty when the file is missing or not such a WAV.
  static std::optional<AudioClip> FromWavFile(std::string clipName, const std::filesystem::path& file,
                                              std::string assetPath = {});
  // Reads the samples of that file into `samples` (and its shape). False, unchanged, on failure.
  bool LoadWavSamples(const std::filesystem::path& file);
};

}  // namespace engine
