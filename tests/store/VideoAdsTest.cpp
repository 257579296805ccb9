/*
 * Plays scripted reward videos through the ad service, the manager and the watch button, and
 * counts how often the button's callback is called. A press either starts a ready video at once or
 * waits for one for a limited time with the loading label on. Time moves only through Step, so the
 * tests can look at the state between a press and its outcome. They set the scripted videos first,
 * because the manager begins loading when its first frame runs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "device/LocalAdService.h"
#include "engine/frame/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "store/VideoAdsButton.h"
#include "store/VideoAdsManager.h"

namespace driftline {
namespace {

using device::ShowResult;
using engine::LogLevel;

// Seconds per frame; ten frames make one second of waiting or playing.
constexpr double FRAME = 0.1;

class VideoAdsTest : public ::testing::Test {
 protected:
  device::ScriptedAdVideos videos;
  device::LocalAdService service{device::AdSettings{"driftline-local", "rewardedVideo", 0}, &videos};
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink scopedLog{log};
  engine::Engine engine;
  VideoAdsManager* manager = nullptr;
  VideoAdsButton* button = nullptr;
  engine::GameObject* loading = nullptr;
  int rewards = 0;

  VideoAdsTest() {
    manager = engine.scene()
                  .CreateGameObject("VideoAdsManager")
                  ->AddComponent<VideoAdsManager>(VideoAdsManager::References{&service});
    manager->adServiceGameId = "driftline-local";
    engine::GameObject* buttonObject = engine.scene().CreateGameObject("WatchButton");
    button = buttonObject->AddComponent<VideoAdsButton>(VideoAdsButton::References{manager});
    loading = engine.scene().CreateGameObject("Loading", &buttonObject->transform());
    button->loadingText = loading;
    // The constructor runs no frame, so a test can still change the videos before the manager
    // starts.
    button->Init([this] { ++rewards; });
  }

  void Step(double seconds) {
    // The small margin absorbs rounding. Ten additions of 0.1 come to slightly less than 1, so
    // without it Step(1) would run an eleventh frame.
    for (double t = 0; t < seconds - 1e-9; t += FRAME) engine.Frame(FRAME);
  }
  void StartWithoutVideo() {
    // Must come before the first frame, or a video would load and the next press would not have to
    // wait.
    videos.hasVideo = false;
    Step(FRAME);
  }
};

TEST_F(VideoAdsTest, APressWithAVideoReadyStartsItAtOnceAndAFinishedOneRewardsOnce) {
  Step(FRAME);  // started and loaded
  ASSERT_TRUE(manager->IsReady());
  button->ShowAds();
  // No frame lies between the press and this check, so the video started inside ShowAds.
  EXPECT_EQ(videos.Played(), 1);
  EXPECT_FALSE(button->IsWaiting());
  EXPECT_FALSE(loading->activeSelf());
  Step(1);
  EXPECT_EQ(rewards, 1);
  Step(5);  // the next video is ready a second later, while the wait would still run
  EXPECT_EQ(videos.Played(), 1);
  EXPECT_EQ(rewards, 1);
}

TEST_F(VideoAdsTest, TheLoadingLabelShowsWhileTheButtonWaits) {
  videos.hasVideo = false;
  Step(FRAME);
  button->ShowAds();
  EXPECT_TRUE(loading->activeSelf());  // shown while it waits
  // The video turns up during the wait. Four seconds leave time to load it, notice it and play it
  // to the end.
  videos.hasVideo = true;
  Step(4);
  EXPECT_EQ(videos.Played(), 1);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(loading->activeSelf());
}

TEST_F(VideoAdsTest, WithoutAVideoItChecksThreeTimesAndGivesUpQuietly) {
  StartWithoutVideo();
  button->ShowAds();
  EXPECT_TRUE(button->IsWaiting());
  // The wait is still on at 2.5 seconds and over by 3.1. The second press falls between the two:
  // had it restarted the wait, the button would still be waiting at the later check.
  Step(2.5);
  EXPECT_TRUE(button->IsWaiting());
  EXPECT_TRUE(loading->activeSelf());
  button->ShowAds();  // a second press while it waits does nothing
  Step(0.6);
  EXPECT_FALSE(button->IsWaiting());
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_EQ(videos.Played(), 0);
  // Running out of time is no error: nothing is logged at any level.
  EXPECT_TRUE(log->entries().empty());

  videos.hasVideo = true;  // a video that loads after the wait ended is not shown
  Step(1);
  EXPECT_EQ(videos.Played(), 0);
}

TEST_F(VideoAdsTest, ASkippedOrFailedVideoRewardsNothingAndSaysSo) {
  // Used one for each video in order, so the first press ends in the warning and the second in the
  // error.
  videos.outcomes = {ShowResult::Skipped, ShowResult::Failed};
  Step(FRAME);
  button->ShowAds();
  Step(1);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Video was skipped - Do NOT reward the player"));
  button->ShowAds();
  Step(1);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "Video failed to show"));
  EXPECT_EQ(rewards, 0);
}

// A press while a video plays does not start a second one over it.
TEST_F(VideoAdsTest, APressWhileAVideoPlaysDoesNothing) {
  // Long enough that the second press, one second in, falls within the first video. The 6.1
  // seconds in all run past its end, so a single reward is due.
  videos.playSeconds = 5;
  Step(FRAME);
  button->ShowAds();
  Step(1);
  button->ShowAds();
  Step(FRAME);
  EXPECT_FALSE(button->IsWaiting());
  EXPECT_FALSE(loading->activeSelf());
  Step(5);
  EXPECT_EQ(videos.Played(), 1);
  EXPECT_EQ(rewards, 1);
}

// A wait cut short by the screen closing leaves the button usable when it shows again.
TEST_F(VideoAdsTest, AButtonSwitchedOffWhileWaitingStillAnswersLaterPresses) {
  StartWithoutVideo();
  button->ShowAds();
  // Switched off and on without a frame between, so the wait has no chance to end by itself. If
  // the button still counted as waiting, the later press would be ignored.
  button->gameObject().SetActive(false);
  button->gameObject().SetActive(true);
  videos.hasVideo = true;
  Step(FRAME);
  button->ShowAds();
  Step(1);
  EXPECT_EQ(rewards, 1);
}

TEST_F(VideoAdsTest, InitEndsTheWaitAndTheNewCallbackIsTheOneRewarded) {
  StartWithoutVideo();
  button->ShowAds();
  int otherRewards = 0;
  button->Init([&otherRewards] { ++otherRewards; });
  EXPECT_FALSE(button->IsWaiting());
  EXPECT_FALSE(loading->activeSelf());
  videos.hasVideo = true;
  // Time for the video to load. A wait that had outlived Init would play it here, before the new
  // press.
  Step(1);
  EXPECT_EQ(videos.Played(), 0);
  button->ShowAds();
  Step(1);
  // Init replaces the callback rather than adding one, so the fixture's counter stays at 0.
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(otherRewards, 1);
}

}  // namespace
}  // namespace driftline
