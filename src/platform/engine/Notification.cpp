/*
 * Takes the whole queue before calling anything, so what a handler queues waits for the next call,
 * and logs a failure without losing the rest.
 */
#include "platform/engine/Notification.h"

#include "platform/log/Log.h"

#include <exception>

namespace bv {

void NotificationQueue::DeliverAll(const char* sdk) {
  std::vector<std::function<void()>> now = std::move(queue_);
  queue_.clear();
  for (auto& notify : now) {
    try {
      notify();
    } catch (const std::exception& e) {
      log::Error(std::string("a handler of a ") + sdk + " notification failed: " + e.what());
    } catch (...) {
      log::Error(std::string("a handler of a ") + sdk + " notification failed");
    }
  }
}

}  // namespace bv
