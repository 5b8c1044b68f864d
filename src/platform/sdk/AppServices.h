#pragma once

#include <functional>
#include <string>

// The stand-in for the phone's app-services SDK. Its dependency check takes a moment and
// completes on a worker thread of its own with a status: "available" unless the command line
// (--services-status) names another, which the game treats as dependencies not all resolved.
namespace bv::sdk {

struct App {
  std::string name = "[DEFAULT]";
};

class AppServices {
 public:
  static constexpr const char* kAvailable = "available";

  // The status every check completes with from now on.
  static void SetDependencyStatus(std::string status);
  // Checks and fixes the dependencies; `done` runs on the worker thread with the status.
  static void CheckAndFixDependenciesAsync(std::function<void(const std::string& status)> done);
  static App DefaultInstance();
  // Checks started so far (any thread).
  static int checksStarted();
  // Blocks until every check started so far has completed (tests).
  static void WaitForChecks();
};

}  // namespace bv::sdk
