/*
 * Both flag edits go through Change, which stores the new value and calls the one process-wide
 * listener only when the secure bit flips.
 */
#include "platform/window/Activity.h"

#include <mutex>

namespace bv {
namespace {
std::mutex listenerMutex;
std::function<void(bool)> secureListener;
}  // namespace

void Window::AddFlags(int flags) { Change(flags_.load() | flags); }

void Window::ClearFlags(int flags) { Change(flags_.load() & ~flags); }

void Window::Change(int flags) {
  const bool wasSecure = secure();
  flags_ = flags;
  if (secure() == wasSecure) return;
  // Held during the call, so the listener must not call SetSecureListener itself: the mutex is not
  // recursive.
  std::lock_guard lock(listenerMutex);
  if (secureListener) secureListener(secure());
}

void Window::SetSecureListener(std::function<void(bool)> listener) {
  std::lock_guard lock(listenerMutex);
  secureListener = std::move(listener);
}

Activity& Activity::Current() {
  static Activity activity;
  return activity;
}

}  // namespace bv
