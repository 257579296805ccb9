/*
 * Takes damage numbers through their whole life in a running engine: handed out by a pool, placed
 * under a holder, filled with an amount and a localised label, and put back after one second.
 * DamageWorld owns everything a number needs. Show does what the game does on a hit, StepReal lets
 * time pass in quarter seconds, and IsBackInPool judges the end. The tests vary the language, the
 * time scale, the pool limit and where the localisation service comes from.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "device/PreferenceStore.h"
#include "engine/frame/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Text.h"
#include "localization/LocalizationService.h"
#include "primitives/DynamicPoolSO.h"
#include "scenery/DamageText.h"
#include "support/TempDir.h"

namespace {

using driftline::DamageText;
using driftline::DynamicPoolType;
using driftline::LocalizationService;
using engine::GameObject;

// The alpaca's damage numbers: a template waiting switched off, a holder they rise from, the
// shipped localisation tables.
struct DamageWorld : testing::Test {
  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "preferences.db"};
  LocalizationService localization{preferences};
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink logScope{log};
  engine::Engine engine;
  driftline::DynamicPoolSO pools;
  GameObject* holder = engine.scene().CreateGameObject("AlpacaDamageHolder");
  // Members are initialised in the order they are declared, and MakeTemplate uses engine, so this
  // has to stay below it.
  DamageText* numberTemplate = MakeTemplate();

  DamageText* MakeTemplate() {
    GameObject* object = engine.scene().CreateGameObject("DamageText");
    object->SetActive(false);
    auto* number = object->AddComponent<DamageText>();
    number->damageText = object->AddComponent<engine::Text>();
    number->dynamicPoolSO = &pools;
    number->localizationService = &localization;
    return number;
  }
  // As the alpaca shows one: from the pool, drawn on top, switched on, placed, filled in.
  DamageText* Show(const std::string& amount, int limit = 100) {
    DamageText* number = pools.GetObjectFromPool(*numberTemplate, &holder->transform(), limit);
    number->transform().SetAsLastSibling();
    number->gameObject().SetActive(true);
    number->transform().SetPosition({0, 1.5f, 0});
    number->SetDamageText(amount);
    return number;
  }
  void StepReal(double seconds) {
    // A quarter is exact in binary, so StepReal(0.75) runs frames at t = 0, 0.25 and 0.5, three in
    // all. The small slack keeps a rounded sum from adding a fourth.
    for (double t = 0; t < seconds - 1e-9; t += 0.25) engine.Frame(0.25);
  }
  // Three signs must agree: the pool lists the number as idle, it is switched off, and it stands
  // at the parking position. The pool is looked up by the template's object and dereferenced, so
  // call Show first.
  bool IsBackInPool(const DamageText* number) const {
    return pools.FindPool(numberTemplate->gameObject())->IsIdle(number->gameObject()) &&
           !number->gameObject().activeSelf() && number->transform().position() == DynamicPoolType::PARKING_POSITION;
  }
};

TEST_F(DamageWorld, ShowsTheNumberUnchangedThenTheSmallLocalisedLabel) {
  struct Case {
    const char* language;
    const char* shown;
  };
  for (Case c : {Case{"EN", "1.5K <size=15>Metres Left</size >"}, Case{"ZH_CN", "1.5K <size=15>米待收线</size >"},
                 Case{"ZH_TW", "1.5K <size=15>米待收線</size >"}}) {
    localization.SetLocalization(c.language);
    DamageText* number = Show("1.5K");
    EXPECT_EQ(number->damageText->text(), c.shown);
    EXPECT_EQ(&number->damageText->gameObject(), &number->gameObject());  // its own label, not the template's
  }
  EXPECT_EQ(numberTemplate->damageText->text(), "");
}

TEST_F(DamageWorld, GoesBackToItsPoolAfterOneRealSecondAlsoWhileTimeIsStopped) {
  // With a time scale of 0 scaled time stands still, so a wait counted in it would not end.
  // Passing both rounds shows the wait runs on real time.
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    engine::Time::SetTimeScale(timeScale);
    engine.Frame(0.25);
    DamageText* number = Show("42");
    StepReal(0.75);
    EXPECT_TRUE(number->gameObject().activeSelf());
    EXPECT_EQ(number->transform().parent(), &holder->transform());
    StepReal(0.25);
    EXPECT_TRUE(IsBackInPool(number));
  }
  // The scale is global to the process, so it is put back for the tests that follow.
  engine::Time::SetTimeScale(1);
}

TEST_F(DamageWorld, HandedOutAgainWhileWaitingItKeepsTheRunningWait) {
  DamageText* first = Show("10", 1);
  StepReal(0.5);
  DamageText* again = Show("20", 1);  // the limit is reached: the pool takes over the shown one
  ASSERT_EQ(again, first);
  EXPECT_EQ(again->damageText->text(), "20 <size=15>Metres Left</size >");
  // One second has passed since the first Show but only half a second since the second, so being
  // back already proves the second Show did not restart the wait.
  StepReal(0.5);
  EXPECT_TRUE(IsBackInPool(again));
  EXPECT_FALSE(log->Contains(engine::LogLevel::Warning, "already idle"));
}

TEST_F(DamageWorld, UsesTheProcessWideServiceAndFallsBackToTheKeyWithoutOne) {
  LocalizationService::Configure(preferences);
  // Cleared on the template before Show, so that the number handed out has no service of its own
  // either.
  numberTemplate->localizationService = nullptr;
  DamageText* number = Show("3");
  EXPECT_EQ(number->damageText->text(), "3 <size=15>Metres Left</size >");
  LocalizationService::Instance()->SetLocalization("ZH_CN");
  number->SetDamageText("3");
  EXPECT_EQ(number->damageText->text(), "3 <size=15>米待收线</size >");

  LocalizationService::TearDown();  // as at shutdown
  number->SetDamageText("4");
  // The language was last ZH_CN, yet the label reads in English: with no service left the key
  // itself is shown, and the key is the English wording.
  EXPECT_EQ(number->damageText->text(), "4 <size=15>Metres Left</size >");
}

}  // namespace
