#include "game/CoinFlight.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/ParticleSystem.h"

namespace driftline {

engine::Vector3 CoinFlight::CoinAt(int i, float seconds, engine::Vector3 from, engine::Vector3 to, bool& arrived) {
  const float t = (seconds - static_cast<float>(i) * STAGGER_SECONDS) / FLIGHT_SECONDS;
  arrived = t >= 1;
  const float u = std::clamp(t, 0.0f, 1.0f);
  // Spread around the bait at the start, gathered at the counter; eased in, so each coin
  // leaves gently and lands fast.
  const float side = (static_cast<float>(i % 4) - 1.5f) * SPREAD * (1 - u);
  const float along = u * u;
  const float lift = ARC_HEIGHT * 4 * along * (1 - along);
  return {from.x + (to.x - from.x) * along + side, from.y + (to.y - from.y) * along + lift, from.z};
}

void CoinFlight::RemapReferences(const engine::CloneMap& map) {
  map.Remap(target);
  map.Remap(particles);
  for (engine::Transform*& coin : coins) map.Remap(coin);
}

// The effects manager places the effect after the pool has switched it on: the start is
// read at the first frame.
void CoinFlight::OnEnable() {
  started_ = false;
  landed_ = false;
  seconds_ = 0;
}

void CoinFlight::Update() {
  if (particles != nullptr) {
    if (particles->time() < particlesTime_) {
      started_ = false;
      landed_ = false;
      seconds_ = 0;  // a copy still on, taken again: a new flight from the start
    }
    particlesTime_ = particles->time();
  }
  if (!started_) {
    started_ = true;
    from_ = transform().position();
  } else {
    seconds_ += static_cast<float>(engine::Time::unscaledDeltaTime());
  }
}

// The coins only show, so they are placed only for a frame that is drawn, from the flight's
// clock: a frame drawn after skipped ones shows them where every frame drawn puts them.
void CoinFlight::OnWillRender() {
  // The copy stays on after its flight: landed coins are switched off and stay put.
  if (!started_ || landed_) return;
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr || target == nullptr) return;
  const engine::UiRect rect = target->screenRect();
  engine::Vector3 to = camera->ScreenToWorldPoint({rect.x + rect.width / 2, rect.y + rect.height / 2, 0});
  bool all = true;
  for (int i = 0; i < COINS; ++i) {
    engine::Transform* coin = coins[static_cast<size_t>(i)];
    bool arrived = false;
    engine::Vector3 at = CoinAt(i, seconds_, from_, to, arrived);
    all = all && arrived;
    if (coin == nullptr) continue;
    coin->SetPosition(at);
    coin->gameObject().SetActive(!arrived);
  }
  landed_ = all;
}

}  // namespace driftline
