#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"
#include "primitives/StringVariable.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace driftline {

class LocalizationService;
class PlayerPrefSO;
struct PerkModel;

// One perk sold for gems in the shop: its picture, text and price, or while it runs the
// time it has left. Buying asks for confirmation first; without the gems it opens the
// not-enough-gems dialog with the shortfall instead.
class PerkItem : public engine::ComponentOf<PerkItem> {
 public:
  engine::Image* image = nullptr;
  engine::Text* descriptionText = nullptr;
  engine::Text* durationText = nullptr;
  engine::Button* gemButton = nullptr;
  engine::Text* gemCostText = nullptr;
  const StringVariable* messageMenuID = nullptr;
  const StringVariable* notEnoughGemMenuID = nullptr;
  BoolGameEvent* networkSaveMeEvent = nullptr;
  GameEvent* updateGemEvent = nullptr;
  BigDoubleGameEvent* updateGoldEvent = nullptr;
  LongGameEvent* addPerkEvent = nullptr;
  StringMessageMenuDataGameEvent* openMenuWithDataEvent = nullptr;
  StringLongGameEvent* openMenuWithLongDataEvent = nullptr;
  PlayerPrefSO* playerPrefSO = nullptr;
  const LocalizationService* localization = nullptr;

  const PerkModel* perkModel = nullptr;
  // What names the perk in the item and its messages: the gold an instant gold perk pays
  // now, or the perk's text in the current language.
  std::string description;

  void Init(const PerkModel& model);
  void OnButtonClick();
  void BuyPerk();

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Update() override;

 private:
  std::string Text(const char* key) const;
  BigDouble InstantGold() const;
  void OpenNotEnoughGem();

  int shownSeconds_ = -1;  // the countdown is rewritten only when its seconds change
};

}  // namespace driftline
