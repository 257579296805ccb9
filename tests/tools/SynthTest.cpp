#include "../../tools/synth/SoundBank.h"
#include "engine/runtime/PackagedAssets.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace driftline::synth {
namespace {

uint32_t ReadU32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(s[at + size_t(i)]);
  return v;
}

uint16_t ReadU16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8)); }

// How far sample i leaves the straight line through the two before it, read around the ring.
// A smooth signal bends a little everywhere; a click or a cut bends sharply once.
double Bend(const Buffer& buf, size_t i) {
  size_t n = buf.size();
  return std::fabs(buf[i % n] - 2 * buf[(i + n - 1) % n] + buf[(i + n - 2) % n]);
}

double MeanBend(const Buffer& buf) {
  double sum = 0;
  for (size_t i = 2; i < buf.size(); ++i) sum += Bend(buf, i);
  return sum / double(buf.size() - 2);
}

Buffer Slice(const Buffer& buf, size_t from, size_t count) {
  return Buffer(buf.begin() + long(from), buf.begin() + long(from + count));
}

// Every sound: a sensible length, loud enough to hear, never clipped.
TEST(SynthTest, EverySoundHasLengthLevelAndHeadroom) {
  for (const SoundRecipe& recipe : GameSounds()) {
    SCOPED_TRACE(recipe.name);
    Buffer buf = recipe.make();
    double seconds = double(buf.size()) / SAMPLE_RATE;
    if (std::string(recipe.name) == "music") {
      EXPECT_GE(seconds, 8.0);
      EXPECT_LE(seconds, 16.0);
    } else {
      EXPECT_GE(seconds, 0.05);
      EXPECT_LE(seconds, 2.0);
    }
    EXPECT_LE(Peak(buf), 0.9f);
    EXPECT_GE(Peak(buf), 0.3f);
    EXPECT_GE(Rms(buf), 0.02f);
    for (int16_t s : ToPcm16(buf)) ASSERT_LT(std::abs(int(s)), 32767);
  }
}

TEST(SynthTest, OneShotsStartAndEndAtRest) {
  for (const SoundRecipe& recipe : GameSounds()) {
    if (recipe.loops) continue;
    SCOPED_TRACE(recipe.name);
    Buffer buf = recipe.make();
    EXPECT_LT(std::fabs(buf.front()), 0.01f);
    EXPECT_LT(std::fabs(buf.back()), 0.01f);
  }
}

// A loop's last samples run into its first as smoothly as anywhere inside it, and
// the level does not dip at the seam: no click and no gap when it repeats.
TEST(SynthTest, LoopsRepeatWithoutASeam) {
  int loops = 0;
  for (const SoundRecipe& recipe : GameSounds()) {
    if (!recipe.loops) continue;
    SCOPED_TRACE(recipe.name);
    ++loops;
    Buffer buf = recipe.make();
    double seam = std::max(Bend(buf, 0), Bend(buf, 1));
    EXPECT_LE(seam, 4 * MeanBend(buf));
    size_t window = size_t(Samples(0.02));
    float whole = Rms(buf);
    EXPECT_GT(Rms(Slice(buf, 0, window)), whole * 0.3f);
    EXPECT_GT(Rms(Slice(buf, buf.size() - window, window)), whole * 0.3f);
  }
  EXPECT_GE(loops, 1);
  EXPECT_EQ(Music().size(), size_t(Samples(MUSIC_SECONDS)));
}

TEST(SynthTest, RingMixerCarriesANoteOverTheEndIntoTheStart) {
  Buffer ring(size_t(Samples(1.0)), 0.0f);
  Mixer mix(ring, true);
  AddTone(mix, {0.9, 0.3, 440, 440, Wave::Sine, 0.5f, {0.01, 1.0, 1.0, 0.01}});
  EXPECT_GT(Peak(Slice(ring, 0, size_t(Samples(0.15)))), 0.3f);  // the part past the end
  EXPECT_EQ(Peak(Slice(ring, size_t(Samples(0.25)), size_t(Samples(0.6)))), 0.0f);

  Buffer line(size_t(Samples(1.0)), 0.0f);
  Mixer plain(line);
  AddTone(plain, {0.9, 0.3, 440, 440, Wave::Sine, 0.5f, {0.01, 1.0, 1.0, 0.01}});
  EXPECT_EQ(Peak(Slice(line, 0, size_t(Samples(0.15)))), 0.0f);  // cut off, not wrapped
}

// Release starts from wherever the note is, so ending a note never jumps.
TEST(SynthTest, EnvelopeIsContinuousIntoItsRelease) {
  const std::vector<Envelope> envelopes = {
      {0.005, 0.2, 0.0, 0.05}, {0.5, 1.5, 0.7, 0.9}, {0.001, 0.01, 1.0, 0.002}, {0.3, 0.1, 0.2, 0.1}};
  for (const Envelope& env : envelopes) {
    for (double length : {0.0005, 0.1, 0.8}) {
      float before = env.At(length - 1e-6, length);
      float after = env.At(length + 1e-6, length);
      EXPECT_NEAR(before, after, 0.01f) << "attack " << env.attack << " length " << length;
      EXPECT_EQ(env.At(env.Length(length) + 1e-3, length), 0.0f);
    }
  }
}

TEST(SynthTest, RenderingIsDeterministic) {
  for (const SoundRecipe& recipe : GameSounds()) {
    SCOPED_TRACE(recipe.name);
    EXPECT_EQ(recipe.make(), recipe.make());
  }
}

TEST(SynthTest, PcmClampsInsteadOfWrapping) {
  std::vector<int16_t> pcm = ToPcm16({1.5f, -2.0f, 0.5f, 0.0f});
  EXPECT_EQ(pcm, (std::vector<int16_t>{32767, -32767, 16384, 0}));
}

TEST(SynthTest, WavHeaderIsMonoSixteenBitAndSdlReadsIt) {
  Buffer buf = Coin();
  std::string wav = WavBytes(buf);
  ASSERT_EQ(wav.size(), 44 + buf.size() * 2);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(ReadU32(wav, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(ReadU16(wav, 20), 1);  // PCM
  EXPECT_EQ(ReadU16(wav, 22), 1);  // mono
  EXPECT_EQ(ReadU32(wav, 24), uint32_t(SAMPLE_RATE));
  EXPECT_EQ(ReadU16(wav, 34), 16);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(ReadU32(wav, 40), buf.size() * 2);

  SDL_AudioSpec shape{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
  ASSERT_NE(SDL_LoadWAV_RW(rw, 1, &shape, &data, &length), nullptr) << SDL_GetError();
  EXPECT_EQ(shape.freq, SAMPLE_RATE);
  EXPECT_EQ(shape.channels, 1);
  EXPECT_EQ(shape.format, AUDIO_S16LSB);
  EXPECT_EQ(length, buf.size() * 2);
  SDL_FreeWAV(data);
}

// The shipped files are what the synth makes now (within a rounding step), so a recipe change
// without scripts/make-assets shows up here.
TEST(SynthTest, CommittedSoundsMatchTheRecipes) {
  for (const SoundRecipe& recipe : GameSounds()) {
    SCOPED_TRACE(recipe.name);
    auto path = std::filesystem::path(engine::PackagedAssetsFolder()) / "sounds" / (std::string(recipe.name) + ".wav");
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string fresh = WavBytes(recipe.make());
    ASSERT_EQ(file.size(), fresh.size());
    ASSERT_EQ(file.substr(0, 44), fresh.substr(0, 44));
    int worst = 0;
    for (size_t i = 44; i + 1 < file.size(); i += 2) {
      worst = std::max(worst, std::abs(int16_t(ReadU16(file, i)) - int16_t(ReadU16(fresh, i))));
    }
    EXPECT_LE(worst, 2);
  }
}

}  // namespace
}  // namespace driftline::synth
