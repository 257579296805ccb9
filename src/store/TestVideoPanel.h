#pragma once
#include <string>

#include "device/AdVideoPlayer.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace driftline {

class LocalizationService;

// The local ad service's video in the window: a full-screen panel, plainly marked as a
// test video, with an animated card and a countdown; its close button appears when the
// countdown ends and reports the video finished. Skipping earlier reports it skipped.
class TestVideoPanel : public engine::ComponentOf<TestVideoPanel>, public device::AdVideoPlayer {
 public:
  static constexpr double VIDEO_SECONDS = 5;

  engine::RectTransform* card = nullptr;
  engine::Text* countdownText = nullptr;
  engine::GameObject* closeButton = nullptr;
  engine::GameObject* skipButton = nullptr;
  const LocalizationService* localization = nullptr;

  bool HasVideo() const override { return true; }
  void Play(std::string_view placement, Done done) override;
  void Pump(double seconds) override;
  bool Playing() const { return static_cast<bool>(done_); }
  double SecondsLeft() const { return left_; }

  void OnClose();
  void OnSkip();

 protected:
  void LateUpdate() override;

 private:
  void End(device::ShowResult result);
  void ShowCountdown();

  Done done_;
  double left_ = 0;
  double shown_ = 0;  // seconds the panel has been up, for the card's motion
  int shownSeconds_ = -1;
};

}  // namespace driftline
