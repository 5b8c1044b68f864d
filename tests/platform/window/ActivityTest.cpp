/*
 * Checks that tasks given to the activity run in order on another thread, and that the secure
 * listener is called only when the flag really changes.
 */
#include "platform/window/Activity.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace bv {
namespace {

TEST(Activity, UiTasksRunInOrderOffTheMainThreadAndTheListenerHearsOnlyRealChanges) {
  Activity& activity = Activity::Current();
  std::vector<bool> heard;
  std::vector<std::thread::id> threads;
  Window::SetSecureListener([&](bool secure) { heard.push_back(secure); });
  Window& window = activity.GetWindow();
  // Starts from a cleared flag, whatever it was before.
  activity.RunOnUiThread([&] { window.ClearFlags(Window::FLAG_SECURE); });
  activity.WaitForUiThread();
  heard.clear();
  // The second and last tasks repeat the current state, so six tasks give four reports.
  for (bool set : {true, true, false, true, false, false}) {
    activity.RunOnUiThread([&window, &threads, set] {
      threads.push_back(std::this_thread::get_id());
      set ? window.AddFlags(Window::FLAG_SECURE) : window.ClearFlags(Window::FLAG_SECURE);
    });
  }
  activity.WaitForUiThread();
  Window::SetSecureListener({});
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(window.secure());
  ASSERT_EQ(threads.size(), 6u);
  EXPECT_NE(threads[0], std::this_thread::get_id());
}

}  // namespace
}  // namespace bv
