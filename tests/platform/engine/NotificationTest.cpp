/*
 * Checks what a notification does with handlers that change around a delivery: one added during a
 * delivery waits for the next, one removed is not called again even in the same delivery, and one
 * whose owner is destroyed is skipped and no longer counted.
 */
#include "platform/engine/Notification.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace bv {
namespace {

struct Owner : Watchable {};

TEST(Notification, AHandlerAddedDuringADeliveryRunsOnlyFromTheNextOne) {
  Notification<int> n;
  Owner owner;
  std::vector<int> calls;
  n.Add(owner, [&](const int& v) {
    calls.push_back(v);
    // Only the value 1 adds the second handler, so delivering 2 records 2 and then 100 + 2.
    if (v == 1) n.Add(owner, [&](const int& w) { calls.push_back(100 + w); });
  });
  n.Deliver(1);
  EXPECT_EQ(calls, (std::vector<int>{1}));
  n.Deliver(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 102}));
}

// Under ASan this also proves that nothing of the freed owner is touched.
TEST(Notification, AHandlerWhoseOwnerIsGoneIsSkippedAndDropped) {
  Notification<int> n;
  auto owner = std::make_unique<Owner>();
  auto seen = std::make_shared<int>(0);
  n.Add(*owner, [owner = owner.get(), seen](const int& v) { *seen = v + (owner ? 0 : 1); });
  n.Deliver(5);
  EXPECT_EQ(*seen, 5);
  owner.reset();
  n.Deliver(7);
  EXPECT_EQ(*seen, 5);
  EXPECT_EQ(n.size(), 0);
}

TEST(Notification, ARemovedHandlerIsNotCalledEvenFromWithinADelivery) {
  Notification<> n;
  Owner owner;
  int second = 0;
  int secondId = 0;
  // The id is captured by reference because the second handler does not exist yet.
  n.Add(owner, [&] { n.Remove(secondId); });
  secondId = n.Add(owner, [&] { ++second; });
  n.Deliver();
  n.Deliver();
  EXPECT_EQ(second, 0);
  EXPECT_EQ(n.size(), 1);
}

}  // namespace
}  // namespace bv
