#pragma once

namespace driftline {

class Game;
class SpendStrategy;

// The follower screen's rows as purchases of the spending autoplay: the unlock of the next
// kind and the level-up of each owned one, bought through the row's button handler. The
// strategy weighs a pull's attack per gold; a follower's damage per second counts as the
// attack of the pulls it saves at `tapsPerSecond` (with the perks' automatic pulls).
void AddFollowerCandidates(SpendStrategy& spender, Game& game, double tapsPerSecond);

}  // namespace driftline
