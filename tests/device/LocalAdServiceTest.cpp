/*
 * Drives the local ad service through loading, showing and finishing videos, with a scripted
 * player in place of a real one. Time moves only by the seconds given to Pump, so the tests need
 * no waiting and the load and play times add up exactly. A Recorder listens to the service and
 * keeps its callbacks as text, which lets a test compare both their content and their order.
 */
#include "device/LocalAdService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace device {
namespace {

class Recorder : public AdServiceListener {
 public:
  std::vector<std::string> calls;
  void OnAdReady(std::string_view placement) override { calls.push_back("ready " + std::string(placement)); }
  // The message is dropped, so tests depend on an error being reported but not on its wording.
  void OnAdError(std::string_view) override { calls.push_back("error"); }
  void OnVideoStart(std::string_view placement) override { calls.push_back("start " + std::string(placement)); }
  void OnVideoFinished(std::string_view placement, ShowResult result) override {
    calls.push_back("finished " + std::string(placement) + " " + ShowResultName(result));
  }
};

class LocalAdServiceTest : public ::testing::Test {
 protected:
  ScriptedAdVideos videos;
  // Takes the address of videos, which is therefore declared first and outlives the service. The
  // 1.0 is the load time in seconds.
  LocalAdService service{AdSettings{"driftline-local", "rewardedVideo", 1.0}, &videos};
  Recorder listener;

  LocalAdServiceTest() { service.SetListener(&listener); }
  void Pump(double seconds, int times = 1) {
    for (int i = 0; i < times; ++i) service.Pump(seconds);
  }
};

TEST_F(LocalAdServiceTest, LoadsAfterItsLoadTimeAndLoadsAgainAfterEachVideo) {
  service.Initialize("driftline-local", false);
  // Half of the one-second load time; the second half below completes it.
  Pump(0.5);
  EXPECT_FALSE(service.IsReady());
  Pump(0.5);
  EXPECT_TRUE(service.IsReady());

  // Two seconds of play take two pumps of 1.0, and a third covers the load time of the next video,
  // so it is ready after three.
  videos.playSeconds = 2;
  service.Show("rewardedVideo");
  EXPECT_FALSE(service.IsReady());  // the video in hand is used up at once
  Pump(1.0);
  Pump(1.0);  // the video ends here and the next starts loading
  Pump(1.0);
  EXPECT_TRUE(service.IsReady());
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"ready rewardedVideo", "start rewardedVideo",
                                                      "finished rewardedVideo Finished", "ready rewardedVideo"}));
}

TEST_F(LocalAdServiceTest, ReportsTheScriptedOutcomesInOrderAndCallsBackOnlyFromPump) {
  service.Initialize("driftline-local", false);
  // Two outcomes for three shows: once the script is used up, a video ends as Finished.
  videos.outcomes = {ShowResult::Skipped, ShowResult::Failed};
  std::vector<std::string> ends;
  for (int i = 0; i < 3; ++i) {
    Pump(1.0);
    listener.calls.clear();
    service.Show("rewardedVideo");
    EXPECT_TRUE(listener.calls.empty());  // nothing from inside Show
    // Zero seconds move no clock but still deliver what is waiting.
    Pump(0);
    ends.push_back(listener.calls.back());
  }
  EXPECT_EQ(ends, (std::vector<std::string>{"finished rewardedVideo Skipped", "finished rewardedVideo Failed",
                                            "finished rewardedVideo Finished"}));
}

// What cannot be shown ends as a failed video with an error, and never starts the player.
TEST_F(LocalAdServiceTest, AShowThatCannotPlayFailsWithoutPlaying) {
  struct Case {
    const char* what;
    const char* gameId;
    const char* placement;
    bool hasVideo;
  };
  for (const Case& c : {Case{"wrong game identifier", "someone-else", "rewardedVideo", true},
                        Case{"unknown placement", "driftline-local", "banner", true},
                        Case{"no video to load", "driftline-local", "rewardedVideo", false}}) {
    SCOPED_TRACE(c.what);
    ScriptedAdVideos script;
    script.hasVideo = c.hasVideo;
    // With a load time of zero, a missing video cannot be blamed on too little pumping.
    LocalAdService local{AdSettings{"driftline-local", "rewardedVideo", 0}, &script};
    Recorder heard;
    local.SetListener(&heard);
    local.Initialize(c.gameId, false);
    local.Pump(5);
    local.Show(c.placement);
    local.Pump(0);
    EXPECT_EQ(script.Played(), 0);
    // Earlier errors, such as one from Initialize, may come before these, so only the last two
    // calls are compared.
    ASSERT_GE(heard.calls.size(), 2u);
    EXPECT_EQ(heard.calls[heard.calls.size() - 2], "error");
    EXPECT_EQ(heard.calls.back(), std::string("finished ") + c.placement + " Failed");
  }
}

TEST_F(LocalAdServiceTest, ASecondShowWhileAVideoPlaysFailsAndLeavesThePlayingOneAlone) {
  service.Initialize("driftline-local", false);
  Pump(1.0);
  videos.playSeconds = 5;
  service.Show("rewardedVideo");
  service.Show("rewardedVideo");
  // Delivers the refusal of the second show without advancing the first video, which still has its
  // five seconds to run.
  Pump(0);
  EXPECT_EQ(videos.Played(), 1);
  EXPECT_EQ(listener.calls.back(), "finished rewardedVideo Failed");
  listener.calls.clear();
  // The list was cleared after the refusal, so its first entry now is the end of the video that
  // kept playing.
  Pump(5);
  EXPECT_EQ(listener.calls.front(), "finished rewardedVideo Finished");
}

}  // namespace
}  // namespace device
