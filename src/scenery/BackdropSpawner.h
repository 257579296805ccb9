#pragma once
#include <cstdint>
#include <vector>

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
  // In the order first used; room for every template of its kind is kept at load.
  std::vector<const Backdrop*> backdropTemplates;
  // The scenery's own generator: laying pieces never shifts the game's sequence.
  engine::RandomStream random;

  // The stage-initialised channel: restarts the row when the environment changed.
  void OnInitStageListened();
  // At load: every template this spawner can lay, in every environment the game reaches, gets
  // its pool filled to the limit, so that no place seen for the first time makes a piece.
  void FillPools();

  // The frames whose moves its pieces have had by now. The spawner counts them once for all
  // its pieces (they are its children: live when it is, but while idle in the pool). In the
  // LateUpdate pass, between the spawner and its pieces (copies made after it, so later in
  // update order), the frame is counted here but not yet by the pieces.
  std::int64_t PieceFrames() const;

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  Backdrop* SpawnBackdrop();

  std::int64_t frames_ = 0;
  int countedFrame_ = -1;  // engine::Time::frameCount() of the last count
};

// The spawner as the scene has it: it hears the stage-initialised channel of the catalogue.
BackdropSpawner* AddBackdropSpawner(engine::GameObject& object, const BackdropSpawner::References& required,
                                    ChannelCatalogue& channels);

}  // namespace driftline
