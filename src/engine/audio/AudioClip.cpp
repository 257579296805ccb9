/*
 * Reads WAV files into clips, either as a bare shape or with decoded samples. Both ways read the
 * whole file into memory, let ParseWav check it and find its data, and copy the result over with
 * ApplyShape. FromWavFile stops there, so LoadWavSamples reads and parses the file again before it
 * decodes. The decoding relies on what ParseWav accepted: a known sample size and at least one
 * channel.
 */
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace engine {

AudioClip::AudioClip(std::string clipName, float lengthSeconds, int sampleRate, int channelCount)
    : name(std::move(clipName)), length(lengthSeconds), frequency(sampleRate), channels(channelCount) {}

int AudioClip::sampleFrames() const {
  if (length <= 0 || frequency <= 0) return 0;
  // Multiplied in double because a float holds whole numbers exactly only up to 16,777,216. 0.5 s
  // at 44100 gives 22050 frames.
  return static_cast<int>(static_cast<double>(length) * frequency);
}

namespace {

struct WavShape {
  int format = 0;  // 1 PCM, 3 float
  int channels = 0;
  int frequency = 0;
  int bits = 0;
  std::size_t dataOffset = 0;
  std::size_t dataBytes = 0;
};

// Bytes go through unsigned char since plain char may be signed, and 0xFF would then spread ones
// over the higher bits. The caller makes sure that four bytes are there.
std::uint32_t Le32(const std::string& b, std::size_t at) {
  return std::uint32_t{static_cast<unsigned char>(b[at])} |
         (std::uint32_t{static_cast<unsigned char>(b[at + 1])} << 8) |
         (std::uint32_t{static_cast<unsigned char>(b[at + 2])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(b[at + 3])} << 24);
}
std::uint16_t Le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Walks the RIFF chunks; every size is checked against the bytes really there.
std::optional<WavShape> ParseWav(const std::string& bytes) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return std::nullopt;
  WavShape shape;
  bool haveFormat = false;
  bool haveData = false;
  std::size_t at = 12;
  // The condition guarantees a whole 8-byte chunk header, so `available` below cannot wrap under
  // zero.
  while (at + 8 <= bytes.size()) {
    std::string id = bytes.substr(at, 4);
    std::size_t size = Le32(bytes, at + 4);
    std::size_t body = at + 8;
    std::size_t available = bytes.size() - body;
    if (id == "fmt ") {
      // The fields read below reach up to byte 15 of the body, hence the minimum of 16.
      if (size < 16 || size > available) return std::nullopt;
      shape.format = Le16(bytes, body);
      shape.channels = Le16(bytes, body + 2);
      shape.frequency = static_cast<int>(Le32(bytes, body + 4));
      shape.bits = Le16(bytes, body + 14);
      // The real format code is the first two bytes of the sub-format at offset 24, which needs a
      // body of 26 bytes.
      if (shape.format == 0xFFFE && size >= 26) shape.format = Le16(bytes, body + 24);  // extensible
      haveFormat = true;
    } else if (id == "data") {
      shape.dataOffset = body;
      shape.dataBytes = size < available ? size : available;  // a cut-off file keeps what it has
      haveData = true;
      // Nothing after the data is read, so a file whose "fmt " chunk comes later is rejected
      // below.
      break;
    }
    if (size > available) break;
    // Chunks are padded to an even length: a body of 5 bytes takes up 6.
    at = body + size + (size & 1);
  }
  // A rate above the int range has turned negative in the cast and is refused here too.
  if (!haveFormat || !haveData || shape.channels <= 0 || shape.frequency <= 0) return std::nullopt;
  bool pcm = shape.format == 1 && (shape.bits == 8 || shape.bits == 16 || shape.bits == 24 || shape.bits == 32);
  bool floats = shape.format == 3 && shape.bits == 32;
  // Past this point bits / 8 is 1 to 4, so the frame size that later divisions use is never zero.
  if (!pcm && !floats) return std::nullopt;
  return shape;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

float DecodeSample(const std::string& b, std::size_t at, const WavShape& s) {
  switch (s.bits) {
    // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0.
    case 8: return (static_cast<float>(static_cast<unsigned char>(b[at])) - 128.0f) / 128.0f;
    case 16: return static_cast<float>(static_cast<std::int16_t>(Le16(b, at))) / 32768.0f;
    case 24: {
      std::int32_t v = static_cast<std::int32_t>(static_cast<unsigned char>(b[at]) |
                                                 (static_cast<unsigned char>(b[at + 1]) << 8) |
                                                 (static_cast<unsigned char>(b[at + 2]) << 16));
      // Carries the sign of 24 bits over to 32: 0xFFFFFF is 16777215, less 16777216 gives -1.
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: {
      std::uint32_t raw = Le32(b, at);
      if (s.format == 3) {
        float f = 0;
        std::memcpy(&f, &raw, sizeof f);
        return f;
      }
      return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(raw)) / 2147483648.0);
    }
  }
}

void ApplyShape(AudioClip& clip, const WavShape& s) {
  std::size_t frameBytes = static_cast<std::size_t>(s.channels) * static_cast<std::size_t>(s.bits / 8);
  // Whole frames only: 10 bytes of 16-bit stereo (4 bytes a frame) count as 2 frames.
  std::size_t frames = s.dataBytes / frameBytes;
  clip.channels = s.channels;
  clip.frequency = s.frequency;
  clip.length = static_cast<float>(static_cast<double>(frames) / s.frequency);
}

}  // namespace

std::optional<AudioClip> AudioClip::FromWavFile(std::string clipName, const std::filesystem::path& file,
                                                std::string assetPath) {
  auto bytes = ReadFile(file);
  if (!bytes) return std::nullopt;
  auto shape = ParseWav(*bytes);
  if (!shape) return std::nullopt;
  AudioClip clip;
  clip.name = std::move(clipName);
  clip.path = std::move(assetPath);
  ApplyShape(clip, *shape);
  return clip;
}

bool AudioClip::LoadWavSamples(const std::filesystem::path& file) {
  auto bytes = ReadFile(file);
  if (!bytes) return false;
  auto shape = ParseWav(*bytes);
  if (!shape) return false;
  std::size_t sampleBytes = static_cast<std::size_t>(shape->bits / 8);
  std::size_t frameBytes = sampleBytes * static_cast<std::size_t>(shape->channels);
  // Rounded down to whole frames before multiplying by the channels, so the last sample read still
  // lies inside the data.
  std::size_t count = shape->dataBytes / frameBytes * static_cast<std::size_t>(shape->channels);
  std::vector<float> decoded(count);
  for (std::size_t i = 0; i < count; ++i)
    decoded[i] = DecodeSample(*bytes, shape->dataOffset + i * sampleBytes, *shape);
  // The clip is first touched here, after the last step that can fail.
  ApplyShape(*this, *shape);
  samples = std::move(decoded);
  return true;
}

}  // namespace engine
