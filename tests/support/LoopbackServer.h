#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace bv::testing {

// A real HTTP server on 127.0.0.1 and a free port, for the tests of everything that fetches.
// Handlers that stall check `stopping()` so that the server can always be shut down at once.
class LoopbackServer {
 public:
  LoopbackServer() {
    // One request per connection, so stopping never waits for an idle keep-alive connection.
    server.set_keep_alive_max_count(1);
    port_ = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() { Stop(); }

  void Stop() {
    stopping_ = true;
    server.stop();
    if (thread_.joinable()) thread_.join();
  }

  std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }
  bool stopping() const { return stopping_; }

  // Sleeps up to `seconds`, less when the server is stopping.
  void Stall(double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!stopping_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  httplib::Server server;

 private:
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace bv::testing
