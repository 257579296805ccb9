#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "primitives/BigDouble.h"

namespace driftline {

class FishDiscoveryMenu;
class Game;
class InGameUi;
class RebornConfirmationMenu;
class RebornItem;
class RebornMenu;
class UserModel;

// One thing the spending autoplay may buy: whether it is on offer, what it costs now, the
// attack it adds, and the purchase through the handler its button calls.
struct PurchaseCandidate {
  const char* name = "";
  std::function<bool()> available;
  std::function<BigDouble()> cost;
  std::function<BigDouble()> gain;
  std::function<void()> buy;
};

// What the spending autoplay did, for the summary.
struct SpendFigures {
  std::int64_t levelsBought = 0;
  std::int64_t reborns = 0;
  std::int64_t bossesEntered = 0;
  std::int64_t discoveriesClosed = 0;
  BigDouble largestGold;
};

// Plays as a player would, once a frame and only through the handlers the screens' buttons
// call: buys the candidate with the most attack per gold as soon as the gold covers it, closes
// each discovery dialog, enters the boss again once the attack has grown since a lost fight,
// and reborns as soon as the reborn is open. Each reborn adds a per cent of base pull amount
// per stage sailed, and the next one opens at 1.1 times the last one's stage: a reborn put off
// raises the next threshold past what the run can reach (fish grow by a quarter a stage,
// attack only by what gold buys), so the stages add up fastest one threshold at a time.
class SpendStrategy {
 public:
  // A lost boss is tried again once the attack is this much higher than when it escaped.
  static constexpr double BOSS_RETRY_ATTACK_GROWTH = 1.1;
  static constexpr int MAX_PURCHASES_PER_FRAME = 64;

  explicit SpendStrategy(Game& game);

  // The upgrade screen's rows; other screens add theirs (followers) with AddCandidate.
  void AddCandidate(PurchaseCandidate candidate) { candidates_.push_back(std::move(candidate)); }
  const std::vector<PurchaseCandidate>& Candidates() const { return candidates_; }

  // After the frame's taps, before the engine's frame.
  void Frame();
  const SpendFigures& Figures() const { return figures_; }

 private:
  UserModel& User() const;
  void CloseDiscovery();
  void EnterBoss();
  void Spend();
  void ChooseBest();
  void RebornWhenOpen();

  Game& game_;
  InGameUi* hud_ = nullptr;
  FishDiscoveryMenu* discovery_ = nullptr;
  RebornItem* rebornItem_ = nullptr;
  RebornMenu* rebornDisclaimer_ = nullptr;
  RebornConfirmationMenu* rebornConfirmation_ = nullptr;
  std::vector<PurchaseCandidate> candidates_;
  SpendFigures figures_;

  bool dirty_ = true;  // gold or prices changed since the best was chosen
  const PurchaseCandidate* best_ = nullptr;
  BigDouble bestCost_;
  int lastStage_ = 0;
  bool wasBoss_ = false;
  BigDouble retryAttack_;  // the attack at the lost fight, grown by BOSS_RETRY_ATTACK_GROWTH
  bool lostBoss_ = false;
};

}  // namespace driftline
