/*
 * Runs queued tasks on one worker thread: Post appends under the mutex and wakes Run, which takes
 * the front task and runs it unlocked.
 */
#include "platform/engine/TaskThread.h"

#include "platform/log/Log.h"

#include <exception>

namespace bv {

// thread_ is the last member declared, so the mutex and queue exist before Run starts.
TaskThread::TaskThread() : thread_([this] { Run(); }) {}

TaskThread::~TaskThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void TaskThread::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskThread::WaitIdle() {
  std::unique_lock lock(mutex_);
  // A running task has already left the queue, so busy_ must be checked too.
  idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void TaskThread::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    if (tasks_.empty()) return;  // stopping, and nothing left to run
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    busy_ = true;
    lock.unlock();
    try {
      task();
    } catch (const std::exception& e) {
      log::Error(std::string("a background task failed: ") + e.what());
    }
    lock.lock();
    busy_ = false;
    if (tasks_.empty()) idle_.notify_all();
  }
}

}  // namespace bv
