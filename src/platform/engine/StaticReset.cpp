/*
 * Keeps reset callbacks in registration order; the function-local list exists before the first
 * registration, whatever the static initialisation order.
 */
#include "platform/engine/StaticReset.h"

#include <vector>

namespace bv {
namespace {

std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> all;
  return all;
}

}  // namespace

StaticReset::StaticReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void StaticReset::RunAll() {
  for (auto& reset : resets()) reset();
}

}  // namespace bv
