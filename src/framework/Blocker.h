#pragma once
#include "framework/Menu.h"

namespace driftline {

// The busy screen over everything while a foreground request runs: opened and closed by
// identifier, so the player cannot act meanwhile.
class Blocker : public engine::ComponentOf<Blocker, Menu> {};

}  // namespace driftline
