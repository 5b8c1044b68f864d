#pragma once

#include "platform/engine/TaskThread.h"

#include <atomic>
#include <functional>

namespace bv {

// The game window's flags, as the phone's window has them. FLAG_SECURE blocks screenshots and
// screen recordings of the window; on the desktop the player's screenshot key honours it.
class Window {
 public:
  static constexpr int FLAG_SECURE = 0x2000;

  // UI thread only (post through Activity::RunOnUiThread).
  void AddFlags(int flags);
  void ClearFlags(int flags);
  // Any thread.
  int flags() const { return flags_.load(); }
  bool secure() const { return (flags() & FLAG_SECURE) != 0; }

  // Hears each real change of the secure flag, on the UI thread. Empty clears.
  static void SetSecureListener(std::function<void(bool secure)> listener);

 private:
  void Change(int flags);
  std::atomic<int> flags_{0};
};

// The desktop's form of the phone's current activity: the window, and a UI thread of its own on
// which changes to the window run, in the order they were posted, without the poster waiting.
class Activity {
 public:
  static Activity& Current();

  void RunOnUiThread(std::function<void()> task) { uiThread_.Post(std::move(task)); }
  Window& GetWindow() { return window_; }
  // Blocks until the UI thread has run every task posted so far.
  void WaitForUiThread() { uiThread_.WaitIdle(); }

 private:
  Window window_;
  TaskThread uiThread_;  // last: stopped before the window goes
};

}  // namespace bv
