#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/DamageNumber.h"
#include "engine/scene/Component.h"
#include "localization/KeptText.h"
#include "primitives/BigDouble.h"

namespace engine {
class Text;
}

namespace driftline {

class DynamicPoolSO;
class LocalizationService;
class PlayerPrefSO;

// The floating damage number. Each time the pool switches it on it waits
// secondsToSetInactive real seconds (so it also leaves while the game is paused by a zero
// time scale), then switches itself off and goes back to its pool. Handed out again while
// that wait runs (the pool's limit was reached), it keeps the running wait.
class DamageText : public engine::ComponentOf<DamageText, DamageNumber> {
 public:
  static constexpr std::string_view METRES_LEFT_KEY = "Metres Left";

  engine::Text* damageText = nullptr;  // on the template or below it: copies get their own
  DynamicPoolSO* dynamicPoolSO = nullptr;
  float secondsToSetInactive = 1;
  // Writes the amount in the player's number style; the game notation when not set.
  const PlayerPrefSO* playerPrefSO = nullptr;
  // nullptr: the process-wide service.
  const LocalizationService* localizationService = nullptr;

  // Shows the number followed by the localised "Metres Left" label in small type.
  void SetDamageText(std::string_view text);
  void SetDamageText(const char* text) { SetDamageText(std::string_view(text)); }
  // The same for an amount, in the player's number style; built in a kept buffer, as this
  // runs per tap.
  void SetDamageText(const BigDouble& value) override;
  // Writes the shown amount again, in the current number style and language.
  void Refresh();

  void RemapReferences(const engine::CloneMap& map) override { map.Remap(damageText); }

 protected:
  void OnEnable() override;

 private:
  engine::Routine SetInactiveLater();
  const std::string& MetresLeftLabel();
  void ShowBuffer();

  std::string shown_;
  std::optional<BigDouble> value_;  // the amount shown, when it was given as one
  KeptText metresLeft_{METRES_LEFT_KEY};
};

}  // namespace driftline
