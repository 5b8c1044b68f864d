// TaskThread in the browser: a page has one thread unless its host sends the cross-origin
// isolation headers that plain static hosts do not, so the tasks run on the main thread, in the
// order they were posted, at the next frame (the poster still never waits for one).
#include "platform/engine/TaskThread.h"

#include "platform/engine/FramePump.h"
#include "platform/log/Log.h"

#include <exception>
#include <utility>
#include <vector>

namespace bv {
namespace {
// The task threads alive, run by one frame pump.
std::vector<TaskThread*>& live() {
  static std::vector<TaskThread*> threads;
  static int pump = FramePump::Add([](double) {
    for (std::size_t i = 0; i < threads.size(); ++i) threads[i]->WaitIdle();
  });
  (void)pump;
  return threads;
}
}  // namespace

TaskThread::TaskThread() { live().push_back(this); }

TaskThread::~TaskThread() {
  std::erase(live(), this);
  WaitIdle();
}

void TaskThread::Post(std::function<void()> task) { tasks_.push_back(std::move(task)); }

void TaskThread::WaitIdle() {
  if (busy_) return;  // a task that waits for its own thread
  busy_ = true;
  while (!tasks_.empty()) {
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    try {
      task();
    } catch (const std::exception& e) {
      log::Error(std::string("a background task failed: ") + e.what());
    }
  }
  busy_ = false;
}

}  // namespace bv
