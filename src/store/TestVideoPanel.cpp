/*
 * Plays a pretend video as a countdown driven by the seconds given to Pump. Play stores the
 * callback and resets the clock, Pump swaps the skip button for the close button at zero, and
 * either button leads to End, which reports the result once. A held callback marks the panel as
 * playing; without one, Pump and End do nothing.
 */
#include "store/TestVideoPanel.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"

namespace driftline {

void TestVideoPanel::Play(std::string_view, Done done) {
  done_ = std::move(done);
  left_ = VIDEO_SECONDS;
  shown_ = 0;
  // No count is ever -1, so the first ShowCountdown writes its text.
  shownSeconds_ = -1;
  gameObject().SetActive(true);
  if (closeButton != nullptr) closeButton->SetActive(false);
  if (skipButton != nullptr) skipButton->SetActive(true);
  ShowCountdown();
}

void TestVideoPanel::Pump(double seconds) {
  if (!done_ || left_ <= 0) return;
  left_ -= seconds;
  shown_ += seconds;
  ShowCountdown();
  if (left_ > 0) return;
  if (closeButton != nullptr) closeButton->SetActive(true);
  if (skipButton != nullptr) skipButton->SetActive(false);
}

void TestVideoPanel::ShowCountdown() {
  if (countdownText == nullptr) return;
  // Rounded up, so 4.2 seconds left reads 5 and 0 appears only when the time is up.
  const int seconds = left_ > 0 ? static_cast<int>(std::ceil(left_)) : 0;
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  const std::string& format = localization != nullptr ? localization->GetTextByKey("Video Ends In {0}")
                                                      : std::string("{0}");
  // A translated text with a broken placeholder throws here; the bare number is then shown
  // instead.
  try {
    countdownText->SetText(fmt::format(fmt::runtime(format), seconds));
  } catch (const fmt::format_error&) {
    countdownText->SetText(std::to_string(seconds));
  }
}

void TestVideoPanel::OnClose() {
  if (left_ <= 0) End(device::ShowResult::Finished);
}

void TestVideoPanel::OnSkip() { End(device::ShowResult::Skipped); }

void TestVideoPanel::End(device::ShowResult result) {
  if (!done_) return;
  gameObject().SetActive(false);
  // Emptied before the call, so a callback that starts another video does not lose the new one's
  // callback.
  Done done = std::exchange(done_, {});
  done(result);
}

// The card drifts and tilts a little, so the panel reads as something playing.
void TestVideoPanel::LateUpdate() {
  if (card == nullptr) return;
  const double t = shown_;
  card->anchoredPosition = {static_cast<float>(40 * std::sin(t * 2.1)),
                            static_cast<float>(60 + 30 * std::sin(t * 3.3))};
}

}  // namespace driftline
