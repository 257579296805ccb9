/*
 * Checks how an event's listener list behaves when listeners add or remove entries during a call,
 * when it is cleared and when the event is copied.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/UiEvent.h"

namespace {

using engine::UiEvent;

TEST(UiEventTest, ListenersMayChangeTheListWhileItRuns) {
  UiEvent<int> event;
  std::string order;
  int b = 0;
  event.AddListener([&](int) {
    order += "a";
    event.RemoveListener(b);  // not run yet this time: skipped
    event.AddListener([&](int) { order += "c"; });  // runs from the next Invoke on
  });
  b = event.AddListener([&](int) { order += "b"; });
  // The first call gives "a". The second runs a again and then the first c, giving "aac". Left are
  // a and two c's, hence 3 listeners.
  event.Invoke(1);
  EXPECT_EQ("a", order);
  event.Invoke(2);
  EXPECT_EQ("aac", order);
  EXPECT_EQ(3, event.listenerCount());
}

TEST(UiEventTest, ListenerRemovingItselfAndRemoveAll) {
  UiEvent<> event;
  int runs = 0;
  int self = 0;
  self = event.AddListener([&] {
    ++runs;
    EXPECT_TRUE(event.RemoveListener(self));
  });
  event.AddListener([&] { ++runs; });
  event.Invoke();
  event.Invoke();
  // Both listeners ran in the first call and only the second one in the next: 2 + 1 = 3.
  EXPECT_EQ(3, runs);
  EXPECT_FALSE(event.RemoveListener(self));
  event.RemoveAllListeners();
  event.Invoke();
  EXPECT_EQ(3, runs);
  EXPECT_EQ(0, event.AddListener(nullptr));
}

TEST(UiEventTest, ACopyStartsWithoutListeners) {
  UiEvent<> original;
  int runs = 0;
  original.AddListener([&] { ++runs; });
  UiEvent<> copy(original);
  copy.Invoke();
  EXPECT_EQ(0, runs);
  EXPECT_EQ(0, copy.listenerCount());
}

}  // namespace
