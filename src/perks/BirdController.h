#pragma once
#include <vector>

#include "engine/physics/IPointerClickHandler2D.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"
#include "primitives/GameEvents.h"

namespace engine {
class BoxCollider2D;
class Camera;
class EventSystem;
class GameObject;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace driftline {

class ChannelCatalogue;
class StringVariable;

// The bird that visits now and then: out of sight for 30 to 60 real seconds, then about 20
// timer seconds fluttering between random points of its band, then off to its start point
// while the next wait runs. A tap during the visit opens its offer and holds the cycle
// until the offer has closed.
class BirdController : public engine::ComponentOf<BirdController>, public engine::IPointerClickHandler2D {
 public:
  struct References {
    engine::BoxCollider2D* boxCollider2D = nullptr;
    const StringVariable* birdAdsConfirmationMenuID = nullptr;
  };
  static constexpr float MIN_HIDE_SECONDS = 30.0f;
  static constexpr float MAX_HIDE_SECONDS = 60.0f;
  static constexpr float DISPLAY_SECONDS = 20.0f;
  // A flight step covers this share of the way per second of frame time.
  static constexpr float FLIGHT_EASE = 1.5f;
  static constexpr float ARRIVED_DISTANCE = 0.1f;
  static constexpr float FLAP_SECONDS = 0.12f;

  explicit BirdController(const References& required);

  engine::BoxCollider2D* const boxCollider2D;
  const StringVariable* const birdAdsConfirmationMenuID;
  StringGameEvent* openMenuEvent = nullptr;  // opens the offer; unset: not raised
  // The camera whose view bounds the band; nullptr: the main camera.
  const engine::Camera* mainCamera = nullptr;
  // Taps over a control are not the bird's; nullptr: the current event system.
  engine::EventSystem* eventSystem = nullptr;
  // The wing frames shown in turn while the bird is out (none: the sprite stays).
  engine::SpriteRenderer* spriteRenderer = nullptr;
  std::vector<const engine::Sprite*> flightFrames;

  engine::Vector2 startPos;
  float maxYPos = 0;
  float minYPos = 0;
  float maxXPos = 0;
  float minXPos = 0;

  float shiftPositionTimer = 0;
  float shiftPositionTimerPeriod = 0;
  bool interpolating = false;
  engine::Vector2 interpolatingVector;
  float disappearTimer = 0;
  bool appearRoutineIsRunning = false;
  bool onWaitingConfirmation = false;

  // Back to the start point with a new hidden wait.
  void Init();
  // The offer closed: the next hidden wait may start.
  void ShowBirdAdsComplete();
  void OnTapped() override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void ComputeHorizontalBand();
  void StartHiddenWait();
  engine::Routine HiddenWait();
  void FlyTowards(engine::Vector2 target);
  void Flap();
  bool IsPointerOverUi() const;

  engine::RoutineHandle appearRoutine_;
  float flapTimer_ = 0;
  std::size_t flapFrame_ = 0;
};

// The bird as the scene has it: its channel is the catalogue's, and it hears the offer's
// close.
BirdController* AddBirdController(engine::GameObject& object, const BirdController::References& required,
                                  ChannelCatalogue& channels);

}  // namespace driftline
