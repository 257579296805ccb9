/*
 * Checks that an AudioSource keeps time, stops and reports to the current AudioOutput as it
 * should, and that AudioClip reads WAV files and refuses malformed ones. The fixture installs a
 * recording output, builds a source on a half-second clip and steps the engine a tenth of a second
 * at a time. Tests then compare the source's state with the whole list of recorded calls, so an
 * extra report fails as surely as a missing one. The WAV tests need no engine: they build their
 * files byte by byte and read them back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioOutput.h"
#include "engine/frame/Engine.h"
#include "engine/runtime/Time.h"
#include "support/TempDir.h"
#include "engine/runtime/PackagedAssets.h"

namespace {

using engine::AudioClip;
using engine::AudioOutput;
using engine::AudioSource;
using engine::Engine;

// Five of these at normal speed fill the half-second clip.
constexpr double FRAME = 0.1;

// An output that writes down what it is told.
struct RecordingOutput : engine::SilentAudioOutput {
  std::vector<std::string> calls;
  void OnPlay(const AudioSource& s) override {
    // The base class is told first, since IsSounding is answered by it and not by the recorded
    // list.
    SilentAudioOutput::OnPlay(s);
    // Time is written in whole tenths; adding 0.5 before the cast rounds, so a float just under
    // 0.2 s still gives "play@2".
    calls.push_back("play@" + std::to_string(static_cast<int>(s.time() * 10 + 0.5f)));
  }
  void OnPause(const AudioSource& s) override {
    SilentAudioOutput::OnPause(s);
    calls.push_back("pause");
  }
  void OnStop(const AudioSource& s) override {
    SilentAudioOutput::OnStop(s);
    calls.push_back("stop");
  }
  void OnVolumeChanged(const AudioSource& s) override {
    calls.push_back("volume=" + std::to_string(static_cast<int>(s.effectiveVolume() * 100 + 0.5f)));
  }
  void OnLoopChanged(const AudioSource& s) override { calls.push_back(s.loop() ? "loop" : "once"); }
};

class AudioSourceTest : public testing::Test {
 protected:
  Engine engine;
  RecordingOutput output;
  AudioClip pull{"reel_pull", 0.5f};

  void SetUp() override { AudioOutput::SetCurrent(&output); }
  // Runs before the members are destroyed. The output is declared after the engine and so dies
  // first; unsetting it here keeps engine teardown from reaching a dead output.
  void TearDown() override { AudioOutput::SetCurrent(nullptr); }
  AudioSource* MakeSource(bool playOnAwake = false) {
    auto* object = engine.scene().CreateGameObject("Player");
    // Kept inactive while the component is added, so playOnAwake has its value before activation
    // acts on it.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>(&pull);
    source->playOnAwake = playOnAwake;
    object->SetActive(true);
    return source;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(FRAME);
  }
};

TEST_F(AudioSourceTest, TimeRunsWithGameTimeAndTheClipStopsAtItsLength) {
  AudioSource* source = MakeSource();
  source->Play();
  Frames(3);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.3f, 1e-4f);

  // Two frames at half speed add 0.1 s, from 0.3 to 0.4. Full speed must be back before the last
  // frame, which then lands on 0.5, the clip's length.
  engine::Time::SetTimeScale(0.5f);
  Frames(2);
  EXPECT_NEAR(source->time(), 0.4f, 1e-4f) << "half speed game time";
  engine::Time::SetTimeScale(1);
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
  EXPECT_EQ(output.calls, (std::vector<std::string>{"play@0", "stop"}));
  EXPECT_FALSE(output.IsSounding(*source));
}

TEST_F(AudioSourceTest, LoopingClipWrapsAndKeepsPlaying) {
  AudioSource* source = MakeSource();
  source->SetLoop(true);
  source->Play();
  // 0.7 s into a 0.5 s clip leaves 0.2 s after one wrap. With the loop off, three more frames
  // reach the end.
  Frames(7);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
  source->SetLoop(false);
  Frames(3);
  EXPECT_FALSE(source->isPlaying());
  // Neither the SetLoop before Play nor the wrap itself is reported; only the change made while
  // playing is.
  EXPECT_EQ(output.calls, (std::vector<std::string>{"play@0", "once", "stop"}));
}

TEST_F(AudioSourceTest, PauseHoldsTheTimeAndUnPauseGoesOnFromThere) {
  AudioSource* source = MakeSource();
  source->Play();
  Frames(2);
  source->Pause();
  Frames(5);
  EXPECT_TRUE(source->isPaused());
  EXPECT_FALSE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
  source->UnPause();
  Frames(1);
  EXPECT_NEAR(source->time(), 0.3f, 1e-4f);
  source->Play();
  EXPECT_EQ(source->time(), 0) << "Play starts over";
  // UnPause reaches the output as a play from the held time, 0.2 s. Play on a source already
  // playing reports a new start with no stop before it.
  EXPECT_EQ(output.calls, (std::vector<std::string>{"play@0", "pause", "play@2", "play@0"}));
}

TEST_F(AudioSourceTest, PlayOnAwakeAndSwitchingOff) {
  AudioSource* source = MakeSource(true);
  EXPECT_TRUE(source->isPlaying());
  Frames(2);
  source->gameObject().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
  source->gameObject().SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(output.calls, (std::vector<std::string>{"play@0", "stop", "play@0"}));
}

TEST_F(AudioSourceTest, ChangingTheClipStopsAndNoClipPlaysNothing) {
  AudioClip loopClip{"reel_loop", 2};
  AudioSource* source = MakeSource();
  source->Play();
  source->SetClip(&loopClip);
  EXPECT_FALSE(source->isPlaying());
  // Also drops the pointer to loopClip, a local that dies before the engine does.
  source->SetClip(nullptr);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  // One stop only: changing the clip of a stopped source and playing without a clip both go
  // unreported.
  EXPECT_EQ(output.calls, (std::vector<std::string>{"play@0", "stop"}));
}

TEST_F(AudioSourceTest, VolumeIsClampedAndMuteSilencesAPlayingSource) {
  AudioSource* source = MakeSource();
  source->SetVolume(1.7f);
  EXPECT_EQ(source->volume(), 1);
  source->SetVolume(-0.2f);
  EXPECT_EQ(source->volume(), 0);
  source->SetVolume(0.4f);
  source->Play();
  source->SetMute(true);
  EXPECT_EQ(source->effectiveVolume(), 0);
  source->SetMute(false);
  source->SetVolume(0.8f);
  // The three volumes set before Play leave no entry. Unmuting brings back the 0.4 set earlier, so
  // mute does not overwrite the volume.
  EXPECT_EQ(output.calls, (std::vector<std::string>{"play@0", "volume=0", "volume=40", "volume=80"}));
}

TEST_F(AudioSourceTest, CopyTakesTheSettingsButIsNotPlaying) {
  AudioSource* source = MakeSource();
  source->SetVolume(0.3f);
  source->SetLoop(true);
  source->Play();
  auto* copy = engine.scene().Instantiate(*source);
  EXPECT_EQ(copy->clip(), &pull);
  EXPECT_FLOAT_EQ(copy->volume(), 0.3f);
  EXPECT_TRUE(copy->loop());
  EXPECT_FALSE(copy->isPlaying());
}

// ---- WAV files ----

std::string Le(std::uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

// Builds a whole WAV file in memory; extra goes between the format and data chunks and must bring
// its own chunk header and padding.
std::string Wav(int format, int channels, int rate, int bits, const std::string& data, const std::string& extra = {}) {
  std::string fmt = Le(static_cast<std::uint32_t>(format), 2) + Le(static_cast<std::uint32_t>(channels), 2) +
                    Le(static_cast<std::uint32_t>(rate), 4) +
                    Le(static_cast<std::uint32_t>(rate * channels * bits / 8), 4) +
                    Le(static_cast<std::uint32_t>(channels * bits / 8), 2) + Le(static_cast<std::uint32_t>(bits), 2);
  // The fields of fmt add up to the 16 bytes declared here (2+2+4+4+2+2). With no extra, the data
  // chunk starts at byte 36: 12 of RIFF header, 8 of chunk header, 16 of format.
  std::string body = "WAVE" + std::string("fmt ") + Le(16, 4) + fmt + extra + "data" +
                     Le(static_cast<std::uint32_t>(data.size()), 4) + data;
  return "RIFF" + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

TEST(AudioClipTest, ReadsTheShapeOfOurSounds) {
  auto coin = AudioClip::FromWavFile("coin", std::string(engine::PackagedAssetsFolder()) + "/sounds/coin.wav",
                                     "coin.wav");
  ASSERT_TRUE(coin.has_value());
  EXPECT_EQ(coin->frequency, 44100);
  EXPECT_EQ(coin->channels, 1);
  EXPECT_NEAR(coin->length, 0.5f, 1e-4f);
  EXPECT_EQ(coin->path, "coin.wav");
  // Reading the shape fills in rate, channels and length but leaves the samples unloaded.
  EXPECT_FALSE(coin->samplesLoaded());
}

TEST(AudioClipTest, LoadsSamplesPastOtherChunks) {
  testsupport::TempDir dir;
  // Two stereo frames of 16-bit PCM after a chunk the reader must step over (odd size, padded).
  std::string data = Le(0x4000, 2) + Le(0xC000, 2) + Le(0x7FFF, 2) + Le(0x0000, 2);
  // The size field says 3 though the chunk takes 4 bytes with its padding; a reader that trusted
  // the 3 alone would look for "data" one byte early.
  std::string wav = Wav(1, 2, 8000, 16, data, "LIST" + Le(3, 4) + "abc" + std::string(1, '\0'));
  // The temporary stream closes at the end of this statement, so the file is fully written before
  // it is read.
  std::ofstream(dir.Path() / "t.wav", std::ios::binary) << wav;

  AudioClip clip;
  ASSERT_TRUE(clip.LoadWavSamples(dir.Path() / "t.wav"));
  EXPECT_EQ(clip.channels, 2);
  EXPECT_EQ(clip.frequency, 8000);
  // Length counts frames, not samples: four samples over two channels make two frames.
  EXPECT_FLOAT_EQ(clip.length, 2.0f / 8000);
  ASSERT_EQ(clip.samples.size(), 4u);
  // Samples are scaled by 32768: 0x4000 is 16384, giving 0.5, and 0xC000 is -16384 as a signed
  // value. 0x7FFF falls just short of 1, hence the tolerance below.
  EXPECT_FLOAT_EQ(clip.samples[0], 0.5f);
  EXPECT_FLOAT_EQ(clip.samples[1], -0.5f);
  EXPECT_NEAR(clip.samples[2], 1.0f, 1e-4f);
}

struct BadWavCase {
  const char* name;
  std::string bytes;
};

class BadWavTest : public testing::TestWithParam<BadWavCase> {};

TEST_P(BadWavTest, IsRefusedAndLeavesTheClipAlone) {
  testsupport::TempDir dir;
  std::ofstream(dir.Path() / "bad.wav", std::ios::binary) << GetParam().bytes;
  EXPECT_FALSE(AudioClip::FromWavFile("bad", dir.Path() / "bad.wav").has_value());
  // A clip that already has a length shows that a failed load does not overwrite it.
  AudioClip clip("kept", 3);
  EXPECT_FALSE(clip.LoadWavSamples(dir.Path() / "bad.wav"));
  EXPECT_EQ(clip.length, 3);
}

// Must stand above BAD_WAVS, whose initialisers use it; globals in one file are initialised in
// order.
const std::string TWO_SAMPLES = Le(1, 2) + Le(2, 2);
// Byte 30 cuts the format chunk after 10 of its 16 bytes; byte 36 ends the file right after it,
// before any data chunk.
const BadWavCase BAD_WAVS[] = {
    {"Empty", ""},
    {"NotRiff", "RIFX" + Wav(1, 1, 8000, 16, TWO_SAMPLES).substr(4)},
    {"NoChannels", Wav(1, 0, 8000, 16, TWO_SAMPLES)},
    {"NoRate", Wav(1, 1, 0, 16, TWO_SAMPLES)},
    {"Compressed", Wav(2, 1, 8000, 4, TWO_SAMPLES)},
    {"TwelveBits", Wav(1, 1, 8000, 12, TWO_SAMPLES)},
    {"FormatCutShort", Wav(1, 1, 8000, 16, TWO_SAMPLES).substr(0, 30)},
    {"NoData", Wav(1, 1, 8000, 16, TWO_SAMPLES).substr(0, 36)},
};
// The case names become test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(AudioClip, BadWavTest, testing::ValuesIn(BAD_WAVS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
