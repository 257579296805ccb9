/*
 * Runs the bird's cycle of hiding, visiting and flying home. HiddenWait is a routine that ends by
 * zeroing disappearTimer, which opens a visit; Update then alternates rests with flights to random
 * points until the timer passes DISPLAY_SECONDS, sends the bird home and starts the next wait.
 * OnTapped ends a visit early and sets onWaitingConfirmation, which holds back the next wait until
 * ShowBirdAdsComplete clears it.
 */
#include "perks/BirdController.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/Listen.h"
#include "primitives/Require.h"
#include "primitives/StringVariable.h"

namespace driftline {

BirdController::BirdController(const References& required)
    : boxCollider2D(required.boxCollider2D), birdAdsConfirmationMenuID(required.birdAdsConfirmationMenuID) {
  // Checked once here, since the later code uses both without testing them.
  DRIFTLINE_REQUIRE(boxCollider2D != nullptr, "BirdController needs boxCollider2D");
  DRIFTLINE_REQUIRE(birdAdsConfirmationMenuID != nullptr, "BirdController needs birdAdsConfirmationMenuID");
}

BirdController* AddBirdController(engine::GameObject& object, const BirdController::References& required,
                                  ChannelCatalogue& c) {
  auto* bird = object.AddComponent<BirdController>(required);
  bird->openMenuEvent = &c.openMenuEvent;
  // Without this, the flag set by a tap would stay up and Update would start no further wait until
  // Init was called.
  Listen(c.showBirdAdsCompleteEvent, bird, &BirdController::ShowBirdAdsComplete);
  return bird;
}

void BirdController::Start() {
  // Done only here, so the band does not follow a later change of screen size or camera.
  ComputeHorizontalBand();
  Init();
}

// The band keeps the whole box inside the visible width, from the screen's real proportions.
void BirdController::ComputeHorizontalBand() {
  const engine::Camera* camera = mainCamera != nullptr ? mainCamera : engine::Camera::main();
  const float height = 2 * (camera != nullptr ? camera->orthographicSize : 5.0f);
  // At orthographicSize 5 on a 1080 by 1920 screen the view is 10 high and 5.625 wide; a box 1
  // wide at scale 1 then gets a band from -2.3125 to 2.3125. The band is centred on x = 0,
  // wherever the camera stands.
  const float width = height * static_cast<float>(engine::Screen::width()) /
                      static_cast<float>(engine::Screen::height());
  const float half = width * 0.5f;
  // The magnitude: a bird that starts facing right would otherwise get a band half a box
  // wider than the screen on each side.
  const float boxHalf = boxCollider2D->size().x * 0.5f * std::abs(transform().localScale().x);
  minXPos = boxHalf - half;
  maxXPos = half - boxHalf;
}

void BirdController::Init() {
  interpolating = false;
  appearRoutineIsRunning = false;
  onWaitingConfirmation = false;
  disappearTimer = 0;
  shiftPositionTimer = 0;
  boxCollider2D->SetEnabled(false);  // until the visit's first point is drawn
  transform().SetPosition({startPos.x, startPos.y, 0});
  StartHiddenWait();
}

void BirdController::StartHiddenWait() {
  // Stops a wait still in progress, so that two never run side by side and reset each other's
  // visit.
  StopRoutine(appearRoutine_);
  appearRoutine_ = StartRoutine(HiddenWait());
}

engine::Routine BirdController::HiddenWait() {
  appearRoutineIsRunning = true;
  co_await engine::WaitForSecondsRealtime{engine::Random::Range(MIN_HIDE_SECONDS, MAX_HIDE_SECONDS)};
  // The eased flight only closes in on the start point, so the position is set outright before the
  // visit.
  transform().SetPosition({startPos.x, startPos.y, 0});
  shiftPositionTimerPeriod = engine::Random::Range(1.0f, 3.0f);
  interpolating = false;
  // Update goes on counting during the wait, so without this reset the visit would be over before
  // it began.
  disappearTimer = 0;
  appearRoutineIsRunning = false;
}

void BirdController::Update() {
  // Timer seconds: one fixed step per drawn frame, whatever the frame's length.
  const auto step = static_cast<float>(engine::Time::FIXED_DELTA_TIME);
  disappearTimer += step;
  // Runs every frame from the end of a visit until HiddenWait zeroes the timer. The two flags keep
  // it from starting a second wait, or any wait while the offer is open.
  if (disappearTimer > DISPLAY_SECONDS) {
    boxCollider2D->SetEnabled(false);
    FlyTowards(startPos);
    if (!appearRoutineIsRunning && !onWaitingConfirmation) StartHiddenWait();
    return;
  }
  if (appearRoutineIsRunning) return;
  if (shiftPositionTimer >= shiftPositionTimerPeriod && !interpolating) {
    shiftPositionTimer = 0;
    shiftPositionTimerPeriod = engine::Random::Range(1.0f, 3.0f);
    const float x = engine::Random::Range(minXPos, maxXPos);
    const float y = engine::Random::Range(minYPos, maxYPos);
    interpolatingVector = {x, y};
    // The bird can be tapped from its first flight on, and stays so through the rests until the
    // visit ends.
    boxCollider2D->SetEnabled(true);
    interpolating = true;
  } else if (!interpolating) {
    // Counts only between flights, so each rest lasts its full 1 to 3 timer seconds however long
    // the flight took.
    shiftPositionTimer += step;
    Flap();
    return;
  }
  FlyTowards(interpolatingVector);
  const engine::Vector3 at = transform().position();
  const float dx = at.x - interpolatingVector.x;
  const float dy = at.y - interpolatingVector.y;
  interpolating = std::sqrt(dx * dx + dy * dy) >= ARRIVED_DISTANCE;
}

// An eased approach: each step covers a share of what is left, so the bird slows near the
// point. The art faces left at a positive scale.
void BirdController::FlyTowards(engine::Vector2 target) {
  engine::Vector3 at = transform().position();
  engine::Vector3 scale = transform().localScale();
  // Turns the bird only when it faces away from the target; with equal x it keeps its side.
  if ((target.x < at.x && scale.x < 0) || (target.x > at.x && scale.x > 0)) {
    scale.x = -scale.x;
    transform().SetLocalScale(scale);
  }
  // A frame of 0.02 s covers 3% of the remaining way. The clamp stops a long frame from
  // overshooting: 1 s would give 1.5 and lands exactly on the target instead.
  const float t = std::clamp(engine::Time::deltaTime() * FLIGHT_EASE, 0.0f, 1.0f);
  transform().SetPosition({at.x + (target.x - at.x) * t, at.y + (target.y - at.y) * t, 0});
  Flap();
}

void BirdController::Flap() {
  if (spriteRenderer == nullptr || flightFrames.empty()) return;
  flapTimer_ += engine::Time::deltaTime();
  if (flapTimer_ < FLAP_SECONDS) return;
  // Restarting from zero means one frame change per call at most, even after a long frame.
  flapTimer_ = 0;
  flapFrame_ = (flapFrame_ + 1) % flightFrames.size();
  spriteRenderer->sprite = flightFrames[flapFrame_];
}

bool BirdController::IsPointerOverUi() const {
  engine::EventSystem* controls = eventSystem != nullptr ? eventSystem : engine::EventSystem::current();
  if (controls == nullptr) return false;
  const std::vector<engine::Touch>& touches = engine::Input::touches();
  for (int i = 0; i < static_cast<int>(touches.size()); ++i) {
    // Only touches that start in this frame count, so a finger already resting on a control does
    // not block the tap.
    if (touches[static_cast<std::size_t>(i)].phase != engine::TouchPhase::Began) continue;
    if (controls->IsPointerOverGameObject(i)) return true;
  }
  return false;
}

void BirdController::OnTapped() {
  if (IsPointerOverUi()) return;
  StopAllRoutines();
  // A stopped HiddenWait never reaches the line that clears this flag, so it is cleared here.
  appearRoutineIsRunning = false;
  disappearTimer = DISPLAY_SECONDS;  // the next frame starts the flight back
  // Set before the event is raised: an offer with no perk closes at once, and its completion could
  // arrive during Raise. Set afterwards, the flag would then stay up.
  onWaitingConfirmation = true;
  if (openMenuEvent != nullptr) openMenuEvent->Raise(birdAdsConfirmationMenuID->Value);
}

// Clearing the flag is enough, because disappearTimer is still past its limit and the next Update
// starts the wait.
void BirdController::ShowBirdAdsComplete() { onWaitingConfirmation = false; }

}  // namespace driftline
