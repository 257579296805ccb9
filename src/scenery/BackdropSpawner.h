#pragma once
#include <cstdint>
#include <set>

#include "engine/runtime/RandomStream.h"
#include "engine/scene/Component.h"
#include "scenery/EnvironmentCollection.h"

namespace driftline {

class Backdrop;
class ChannelCatalogue;
class DynamicPoolSO;
class GameStateSO;

// An endless conveyor of one kind of scenery. Pieces are laid in a row toward lower x, each
// backdropDistance ± distanceSpread after the one before and at a random height; they drift
// on their own, and a new one is laid whenever the last has drifted past
// firstXPosition − spawnDistance. The pool's limit per template recycles the oldest piece,
// the one furthest along. A stage in another environment clears the row and starts again.
class BackdropSpawner : public engine::ComponentOf<BackdropSpawner> {
 public:
  struct References {
    DynamicPoolSO* dynamicPoolSO = nullptr;
    const GameStateSO* gameStateSO = nullptr;
    const EnvironmentCollection* environmentCollection = nullptr;
  };
  static constexpr int POOL_LIMIT = 10;  // pieces per template

  explicit BackdropSpawner(const References& required);

  DynamicPoolSO* const dynamicPoolSO;
  const GameStateSO* const gameStateSO;
  const EnvironmentCollection* const environmentCollection;
  EnvironmentCollection::BackdropType backdropType = EnvironmentCollection::BackdropType::Cloud;
  const EnvironmentCollection::Environment* environment = nullptr;
  float spawnDistance = 10;
  std::int32_t firstXPosition = -3;
  bool isFirst = true;
  Backdrop* lastBackdropSpawned = nullptr;
  std::set<const Backdrop*> backdropTemplates;
  // The scenery's own generator: laying pieces never shifts the game's sequence.
  engine::RandomStream random;

  // The stage-initialised channel: restarts the row when the environment changed.
  void OnInitStageListened();

 protected:
  void Update() override;

 private:
  Backdrop* SpawnBackdrop();
};

// The spawner as the scene has it: it hears the stage-initialised channel of the catalogue.
BackdropSpawner* AddBackdropSpawner(engine::GameObject& object, const BackdropSpawner::References& required,
                                    ChannelCatalogue& channels);

}  // namespace driftline
