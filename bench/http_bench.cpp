// What the polled HTTP client adds to a frame: the same game frame with no request and with three
// requests in flight (to a local server that takes the connections and never answers, so they
// stay in flight), and the poll alone. The client must add no more than a few microseconds. And
// a frame of the game held by the start-up check while the main document is missing.
#include "persist/NetworkCheck.h"
#include "persist/RemoteDocument.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/storage/DataDir.h"
#include "scene/GameScene.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A listening socket that never accepts: the kernel completes the connections, nobody answers.
struct SilentServer {
  SilentServer() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~SilentServer() { ::close(fd); }
  int fd = -1;
  int port = 0;
};

std::vector<std::unique_ptr<bv::net::HttpRequest>> StartRequests(int count, const SilentServer& server) {
  std::vector<std::unique_ptr<bv::net::HttpRequest>> requests;
  for (int i = 0; i < count; ++i)
    requests.push_back(bv::net::Get({.url = "http://127.0.0.1:" + std::to_string(server.port) + "/Brimvale/doc" +
                                            std::to_string(i) + ".json",
                                     .lowSpeedSeconds = 3600}));
  for (int i = 0; i < 50; ++i) bv::net::Poll();  // connected and waiting for the answer
  return requests;
}

// The game scene on its main menu, without the start-up check, so the frame is the game's own.
void BM_GameFrame(benchmark::State& state) {
  bv::log::SetStderrEnabled(false);
  std::string dir = (std::filesystem::temp_directory_path() / "brimvale-http-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) std::abort();
  bv::storage::SetPersistentDataPath(dir);
  SilentServer server;
  {
    bv::World world;
    world.SetSceneRecipe([](bv::World& w) {
      bv::BuildGameScene(w);
      w.FindComponent<bv::NetworkCheck>(true)->SetActivateNetworkChecker(false);
    });
    world.LoadSceneNow();
    for (int i = 0; i < 30; ++i) world.Frame(1.f / 60);
    auto requests = StartRequests(static_cast<int>(state.range(0)), server);
    for (auto _ : state) world.Frame(1.f / 60);
    state.counters["inFlight"] = bv::net::InFlight();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

// A frame of the game held online with the main document missing: the start-up check reads the
// save file and writes a log line (into a log file, as the desktop game does) every frame.
void BM_HeldOnlineFrame(benchmark::State& state) {
  bv::log::SetStderrEnabled(false);
  std::string dir = (std::filesystem::temp_directory_path() / "brimvale-held-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) std::abort();
  bv::storage::SetPersistentDataPath(dir);
  bv::SetRemoteHost("file://" + dir + "/no-documents-here");
  bv::net::SetReachableOverride(true);
  bv::log::SetLogFile(dir + "/brimvale.log");
  {
    bv::World world;
    world.SetSceneRecipe(bv::BuildGameScene);
    world.LoadSceneNow();
    for (int i = 0; i < 5; ++i) world.Frame(1.f / 60);
    for (auto _ : state) world.Frame(1.f / 60);
    state.counters["released"] = world.FindByName("GameManager", true)->activeSelf();
  }
  bv::log::SetLogFile("");
  bv::SetRemoteHost("");
  bv::net::SetReachableOverride(std::nullopt);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeldOnlineFrame)->Unit(benchmark::kMicrosecond);

void BM_Poll(benchmark::State& state) {
  SilentServer server;
  auto requests = StartRequests(static_cast<int>(state.range(0)), server);
  for (auto _ : state) bv::net::Poll();
  state.counters["inFlight"] = bv::net::InFlight();
}
BENCHMARK(BM_Poll)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
