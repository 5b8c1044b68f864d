#include "platform/sdk/AppServices.h"

#include "platform/engine/StaticReset.h"
#include "platform/engine/TaskThread.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace bv::sdk {
namespace {

// How long a dependency check takes on the worker thread.
constexpr auto kCheckTime = std::chrono::milliseconds(20);

struct State {
  std::mutex mutex;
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
    std::this_thread::sleep_for(kCheckTime);
    std::string status;
    {
      std::lock_guard lock(s.mutex);
      status = s.status;
    }
    if (done) done(status);
  });
}

App AppServices::DefaultInstance() { return App{}; }

int AppServices::checksStarted() { return state().started.load(); }

void AppServices::WaitForChecks() { state().worker.WaitIdle(); }

}  // namespace bv::sdk
