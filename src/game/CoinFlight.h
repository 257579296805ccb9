#pragma once
#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"

namespace engine {
class ParticleSystem;
class RectTransform;
}  // namespace engine

namespace driftline {

// The coins of a catch's gold effect: they leave from where the effect is put (the bait)
// one after another and fly in an arc to the HUD's gold counter, where each vanishes as it
// lands. The HUD counts the gold up over the same moments (InGameUi::GOLD_TICK_DELAY).
// Put on the pooled effect template next to its particle system: the effects manager
// restarts that system at every catch (a copy that is still in use included), and its clock
// going back is the sign for a new flight. The copy is never handed back here: switching a
// particle system on plays it, and a play takes a seed from the game's random generator.
// Each frame moves the flight's clock; the coins are placed before a frame is drawn.
class CoinFlight : public engine::ComponentOf<CoinFlight> {
 public:
  static constexpr int COINS = 8;
  static constexpr float FLIGHT_SECONDS = 0.55f;
  static constexpr float STAGGER_SECONDS = 0.045f;  // between two coins' starts
  static constexpr float ARC_HEIGHT = 1.2f;  // world units above the straight path
  static constexpr float SPREAD = 0.35f;  // world units sideways between the coins' starts

  engine::RectTransform* target = nullptr;  // the gold counter's icon
  std::array<engine::Transform*, COINS> coins{};  // the children that draw the coins
  const engine::ParticleSystem* particles = nullptr;  // the effect's own glint

  // Where coin i is `seconds` after the effect started, flying from `from` to `to`;
  // arrived: it has landed.
  static engine::Vector3 CoinAt(int i, float seconds, engine::Vector3 from, engine::Vector3 to, bool& arrived);

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnWillRender() override;

 private:
  bool started_ = false;
  bool landed_ = false;  // every coin arrived since the flight started
  float seconds_ = 0;
  float particlesTime_ = 0;
  engine::Vector3 from_;
};

}  // namespace driftline
