#pragma once
#include "framework/Menu.h"

namespace driftline {

// A plain dialog around the reborn: what the reborn gives up and gives, before the
// confirmation, and the screen shown while the boat sails home. Its content is composed in
// the scene.
class RebornMenu : public engine::ComponentOf<RebornMenu, Menu> {};

}  // namespace driftline
