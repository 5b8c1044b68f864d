#pragma once

#include <functional>

namespace bv {

// Class-level state lives for the whole process and survives scene loads. Each owner registers
// how to put its state back to the start-of-process values, so that tests and the headless
// driver can begin from a fresh process state. The game itself never calls RunAll.
//
//   static StaticReset resetStatics([] { GameManager::currentInterCounter = 0; });
class StaticReset {
 public:
  explicit StaticReset(std::function<void()> reset);
  static void RunAll();
};

}  // namespace bv
