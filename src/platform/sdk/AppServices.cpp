#include "platform/sdk/AppServices.h"

#include "platform/engine/StaticReset.h"
#include "platform/engine/TaskThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace bv::sdk {
namespace {

// How long a dependency check takes on the worker thread.
constexpr auto kCheckTime = std::chrono::milliseconds(20);

struct State {
  // At exit the checks still waiting are dropped, as a phone's SDK drops its callbacks when the
  // app goes: a short headless run must not wait for them.
  ~State() {
    {
      std::lock_guard lock(mutex);
      closing = true;
    }
    wake.notify_all();
  }

  std::mutex mutex;
  std::condition_variable wake;
  bool closing = false;
  std::string status = AppServices::kAvailable;
  std::atomic<int> started{0};
  TaskThread worker;  // last: joined before the rest goes
};

State& state() {
  static State s;
  return s;
}

StaticReset resetStatus([] { AppServices::SetDependencyStatus(AppServices::kAvailable); });

}  // namespace

void AppServices::SetDependencyStatus(std::string status) {
  std::lock_guard lock(state().mutex);
  state().status = std::move(status);
}

void AppServices::CheckAndFixDependenciesAsync(std::function<void(const std::string&)> done) {
  State& s = state();
  ++s.started;
  s.worker.Post([&s, done = std::move(done)] {
    std::string status;
    {
      std::unique_lock lock(s.mutex);
      if (s.wake.wait_for(lock, kCheckTime, [&s] { return s.closing; })) return;
      status = s.status;
    }
    if (done) done(status);
  });
}

App AppServices::DefaultInstance() { return App{}; }

int AppServices::checksStarted() { return state().started.load(); }

void AppServices::WaitForChecks() { state().worker.WaitIdle(); }

}  // namespace bv::sdk
