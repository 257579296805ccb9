// Sound through SDL_mixer on SDL's dummy audio driver (it mixes in real time without a sound
// card), and the silent fallback when there is no device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioOutput.h"
#include "engine/audio/sdl/AudioDevice.h"
#include "engine/audio/sdl/MixerAudioOutput.h"
#include "engine/frame/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/PackagedAssets.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

const std::filesystem::path SOUNDS = std::filesystem::path(engine::PackagedAssetsFolder()) / "sounds";

// A file that cannot be read gives a plain clip under the same name, so building the fixture does
// not stop there.
AudioClip Clip(const char* file) {
  return AudioClip::FromWavFile(file, SOUNDS / file, file).value_or(AudioClip(file, 1));
}

class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this variable when the audio driver is opened, so it has to be set before Open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    output = engine::MixerAudioOutput::Open(SOUNDS, &error);
    ASSERT_NE(nullptr, output) << error;
    // The fixture keeps ownership and hands over a plain pointer, which is why TearDown clears it
    // before destroying the output.
    engine::AudioOutput::SetCurrent(output.get());
  }
  void TearDown() override {
    engine_.reset();  // the sources go first, then the output
    engine::AudioOutput::SetCurrent(nullptr);
    output.reset();
    unsetenv("SDL_AUDIODRIVER");
  }

  AudioSource* Source(const AudioClip* clip, bool loop = true) {
    auto* s = engine_->scene().CreateGameObject("Sound")->AddComponent<AudioSource>();
    // Turned off so that a source stays silent until the test calls Play.
    s->playOnAwake = false;
    s->SetClip(clip);
    s->SetLoop(loop);
    return s;
  }
  // Waits (real time) until the mixer has finished the source's sound.
  bool WaitUntilQuiet(const AudioSource& s) {
    for (int i = 0; i < 200 && output->IsSounding(s); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !output->IsSounding(s);
  }

  std::unique_ptr<engine::MixerAudioOutput> output;
  // Held by pointer so that TearDown can destroy the scene while the output still exists.
  std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
  AudioClip music = Clip("music.wav");
  AudioClip click = Clip("button_click.wav");
};

TEST_F(MixerAudioTest, ASourcePlaysPausesResumesAndStopsWithItsVolume) {
  AudioSource* s = Source(&music);
  s->Play();
  int channel = output->ChannelOf(*s);
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(output->IsSounding(*s));
  // SDL_mixer's volume runs from 0 to 128, so 1.0 gives 128 and 0.5 gives 64. Muting sends 0 to
  // the channel but leaves the source's own volume alone, so 64 is back after the resume.
  EXPECT_EQ(128, output->ChannelVolume(channel));
  s->SetVolume(0.5f);
  EXPECT_EQ(64, output->ChannelVolume(channel));
  s->SetMute(true);
  EXPECT_EQ(0, output->ChannelVolume(channel));
  s->SetMute(false);

  s->Advance(1);  // a second in: UnPause goes on from here
  s->Pause();
  EXPECT_FALSE(output->IsSounding(*s));
  EXPECT_EQ(channel, output->ChannelOf(*s));  // kept for the resume
  s->UnPause();
  EXPECT_TRUE(output->IsSounding(*s));
  EXPECT_EQ(channel, output->ChannelOf(*s));
  EXPECT_EQ(64, output->ChannelVolume(channel));

  s->Stop();
  // -1 means the source holds no channel. Pausing keeps the channel, stopping gives it up.
  EXPECT_EQ(-1, output->ChannelOf(*s));
  EXPECT_FALSE(output->IsSounding(*s));
}

TEST_F(MixerAudioTest, EachClipLoadsOnceAndBusyChannelsMakeMore) {
  std::vector<AudioSource*> sources;
  // Four more looping sounds than there are channels at the start, all playing at once, so the
  // output has to add channels. They share one clip, which is why the loaded count stays at 1.
  for (int i = 0; i < engine::MixerAudioOutput::START_CHANNELS + 4; ++i) {
    sources.push_back(Source(&music));
    sources.back()->Play();
  }
  EXPECT_EQ(1, output->loadedClipCount());
  EXPECT_GE(output->channelCount(), static_cast<int>(sources.size()));
  std::vector<int> channels;
  for (AudioSource* s : sources) {
    EXPECT_TRUE(output->IsSounding(*s));
    channels.push_back(output->ChannelOf(*s));
  }
  // Sorting puts equal numbers side by side, so finding no equal neighbours proves that no two
  // sources share a channel.
  std::sort(channels.begin(), channels.end());
  EXPECT_EQ(channels.end(), std::adjacent_find(channels.begin(), channels.end()));  // one each
}

// The mixer ends a short sound before game time does; its channel may go to the next sound,
// and the first source's stop (at its length) must then leave the new sound alone.
TEST_F(MixerAudioTest, AChannelFreedByTheMixerServesTheNextSound) {
  // Not looped, so the mixer can reach the end of the sound by itself.
  AudioSource* first = Source(&click, false);
  first->Play();
  int channel = output->ChannelOf(*first);
  ASSERT_TRUE(WaitUntilQuiet(*first));
  EXPECT_TRUE(first->isPlaying());  // no frame ran: game time still says playing

  AudioSource* second = Source(&music);
  second->Play();
  EXPECT_EQ(channel, output->ChannelOf(*second));
  EXPECT_EQ(-1, output->ChannelOf(*first));
  // The first source still believes it is playing, so this stop does reach the output. It must not
  // halt the channel by its old number, which now belongs to the second source.
  first->Stop();
  EXPECT_TRUE(output->IsSounding(*second));
}

TEST_F(MixerAudioTest, ADestroyedSourceLeavesNothingBehind) {
  AudioSource* s = Source(&music);
  s->Play();
  int channel = output->ChannelOf(*s);
  // Stop is not called, so the destroyed source has to give up its channel by itself. One frame
  // runs before the check.
  engine_->scene().Destroy(&s->gameObject());
  engine_->Frame(1.0 / 60);
  AudioSource* next = Source(&music);
  next->Play();
  EXPECT_EQ(channel, output->ChannelOf(*next));  // the channel was given back, not leaked
}

// SDL_mixer has a single music stream apart from its sound channels. A second music source
// therefore takes it over and silences the first, and pausing, resuming and stopping act on the
// stream without any channel number.
TEST_F(MixerAudioTest, MusicIsTheOneStreamedTrack) {
  AudioSource* first = Source(&music);
  first->isMusic = true;
  first->Play();
  EXPECT_TRUE(output->IsSounding(*first));
  EXPECT_EQ(-1, output->ChannelOf(*first));  // not on a sound channel
  AudioSource* second = Source(&music);
  second->isMusic = true;
  second->Play();
  EXPECT_TRUE(output->IsSounding(*second));
  EXPECT_FALSE(output->IsSounding(*first));
  second->Pause();
  EXPECT_FALSE(output->IsSounding(*second));
  second->UnPause();
  EXPECT_TRUE(output->IsSounding(*second));
  second->Stop();
  EXPECT_FALSE(output->IsSounding(*second));
}

TEST_F(MixerAudioTest, AMissingFileWarnsOnceAndStaysQuiet) {
  auto capture = std::make_shared<engine::CaptureLogSink>();
  engine::Log::AddSink(capture);
  AudioClip missing("gone", 1);
  missing.path = "no_such_sound.wav";
  AudioSource* s = Source(&missing);
  s->Play();
  // The second Play asks for the same missing file again, and the failure must not be logged
  // twice.
  s->Play();
  EXPECT_FALSE(output->IsSounding(*s));
  engine::Log::RemoveSink(capture);
  int warnings = 0;
  // Counts just the entries that name the file, so other log messages do not disturb the result.
  for (const auto& e : capture->entries()) warnings += e.message.find("no_such_sound.wav") != std::string::npos ? 1 : 0;
  EXPECT_EQ(1, warnings);
}

// Stands outside the fixture, whose SetUp demands an output that opens.
TEST(AudioDeviceTest, NoUsableDeviceMeansTheSilentOutput) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  auto capture = std::make_shared<engine::CaptureLogSink>();
  engine::Log::AddSink(capture);
  std::unique_ptr<engine::AudioOutput> output = engine::OpenAudioOutput(SOUNDS);
  // The sink and the variable are undone before the first assertion, so a failure here cannot leak
  // them into later tests.
  engine::Log::RemoveSink(capture);
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_NE(nullptr, output);
  EXPECT_NE(nullptr, dynamic_cast<engine::SilentAudioOutput*>(output.get()));
  EXPECT_TRUE(capture->Contains(engine::LogLevel::Info, "Sound is off"));
}

}  // namespace
