/*
 * Adds up real time without input and, when the player's setting agrees, switches the application
 * between the saving draw rate and 0.
 */
#include "framework/BatterySaver.h"

#include "core/PlayerPrefSO.h"
#include "engine/input/Input.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"

namespace driftline {

void BatterySaver::Update() {
  if (engine::Input::touchCount() > 0 || engine::Input::anyKey()) {
    idleSeconds_ = 0;
  } else {
    idleSeconds_ += engine::Time::unscaledDeltaTime();
  }
  const bool allowed = playerPrefSO != nullptr && playerPrefSO->BatterySaver();
  SetSaving(allowed && idleSeconds_ >= IDLE_SECONDS);
}

void BatterySaver::OnDisable() { SetSaving(false); }

void BatterySaver::SetSaving(bool saving) {
  // Update calls this every frame, so the draw rate is requested only when the state flips.
  if (saving == saving_) return;
  saving_ = saving;
  engine::Application::SetTargetDrawRate(saving ? SAVING_DRAW_RATE : 0);
}

}  // namespace driftline
