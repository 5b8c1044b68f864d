#include "platform/net/HttpClient.h"

#include "platform/log/TraceEvents.h"
#include "support/HostileFiles.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

namespace bv::net {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Polls as the frame loop does, until the request is done or `limit` has passed.
double PollUntilDone(const HttpRequest& r, double limit = 10) {
  const auto start = Clock::now();
  while (!r.done() && Clock::now() - start < std::chrono::duration<double>(limit)) {
    Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return SecondsSince(start);
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.server.Get("/doc", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("{\"ok\":true,\"type\":\"" + req.get_header_value("Content-Type") + "\"}", "application/json");
    });
    server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    server.server.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    server.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(300 * 1024, 'x'), "text/plain");
    });
    server.server.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect("/hop/" + std::to_string(std::stoi(req.matches[1]) + 1));
    });
    server.server.Get("/tofile", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file://" + secretFile.string());
    });
    server.server.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
      server.Stall(30);
      res.set_content("late", "text/plain");
    });
    server.server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        sink.write("x", 1);
        server.Stall(1);
        return !server.stopping();
      });
    });
  }

  void TearDown() override { std::filesystem::remove(secretFile); }

  testing::LoopbackServer server;
  // A local file a server must never reach through a redirect.
  std::filesystem::path secretFile = [] {
    auto path = std::filesystem::temp_directory_path() / ("brimvale-http-secret-" + std::to_string(::getpid()));
    std::ofstream(path) << "SECRET";
    return path;
  }();
};

TEST_F(HttpClientTest, ADocumentArrivesWithItsHeaderSentAndOnlyThroughPolling) {
  auto r = Get({.url = server.url("/doc"), .headers = {"Content-Type: application/json"}});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(r->done()) << "a transfer advances only when polled";
  EXPECT_EQ(InFlight(), 1);
  EXPECT_EQ(ServerTransfersInFlight(), 1) << "a headless run keeps real time while a server is asked";
  PollUntilDone(*r);
  ASSERT_TRUE(r->done());
  EXPECT_TRUE(r->succeeded()) << r->error();
  EXPECT_EQ(r->status(), 200);
  EXPECT_EQ(r->body(), R"({"ok":true,"type":"application/json"})");
  EXPECT_EQ(InFlight(), 0);
}

TEST_F(HttpClientTest, EveryFailureEndsDoneAndFailedWithAReason) {
  const int closedPort = [] {
    testing::LoopbackServer gone;
    const int port = gone.port();
    gone.Stop();
    return port;
  }();
  struct Case {
    std::string url;
    long status;
    std::string errorContains;
    std::string body;
  };
  const Case cases[] = {
      {server.url("/missing"), 404, "HTTP 404", "no such page"},
      {server.url("/broken"), 500, "HTTP 500", ""},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/doc", 0, "", ""},
      {server.url("/big"), 200, "longer than 262144 bytes", ""},
      {server.url("/hop/0"), 302, "redirect", ""},
      {server.url("/tofile"), 302, "", ""},
      {"ftp://127.0.0.1/doc", 0, "", ""},
      {"not a url at all", 0, "", ""},
  };
  for (const Case& c : cases) {
    auto r = Get({.url = c.url});
    PollUntilDone(*r);
    ASSERT_TRUE(r->done()) << c.url;
    EXPECT_FALSE(r->succeeded()) << c.url;
    EXPECT_FALSE(r->error().empty()) << c.url;
    EXPECT_NE(r->error().find(c.errorContains), std::string::npos) << c.url << ": " << r->error();
    EXPECT_EQ(r->status(), c.status) << c.url;
    if (!c.body.empty()) {
      EXPECT_EQ(r->body(), c.body) << "an error response keeps its body";
    }
    EXPECT_LE(r->body().size(), 256u * 1024u) << c.url;
    EXPECT_EQ(r->body().find("SECRET"), std::string::npos) << c.url;
  }
  EXPECT_EQ(InFlight(), 0);
}

TEST_F(HttpClientTest, ASilentOrTricklingServerIsCutOffByTheLowSpeedRule) {
  for (const char* path : {"/silent", "/trickle"}) {
    auto r = Get({.url = server.url(path), .lowSpeedBytesPerSecond = 16, .lowSpeedSeconds = 1});
    const double took = PollUntilDone(*r);
    ASSERT_TRUE(r->done()) << path;
    EXPECT_FALSE(r->succeeded()) << path;
    EXPECT_LT(took, 5) << path;
  }
}

TEST_F(HttpClientTest, FreeingARequestInFlightCancelsItAndNothingHearsOfIt) {
  int finished = 0;
  const int sink = trace::AddSink([&](const nlohmann::ordered_json& e) { finished += e.value("http", "") == "done"; });
  {
    auto r = Get({.url = server.url("/silent")});
    for (int i = 0; i < 20; ++i) {
      Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(InFlight(), 1);
  }
  EXPECT_EQ(InFlight(), 0);
  Poll();
  trace::RemoveSink(sink);
  EXPECT_EQ(finished, 0);
}

TEST(HttpClientFile, AFileUrlReadsALocalDocumentAndAMissingOneFails) {
  const auto dir = std::filesystem::temp_directory_path() / "brimvale-http-file-test";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "doc.json") << "{\"a\":1}";
  auto found = Get({.url = "file://" + (dir / "doc.json").string()});
  auto missing = Get({.url = "file://" + (dir / "nothing.json").string()});
  Get({.url = "file://" + (dir / "doc.json").string()});  // freed at once: never read, never heard of
  EXPECT_EQ(InFlight(), 2);
  EXPECT_EQ(ServerTransfersInFlight(), 0) << "a local read is no server: a headless run need not keep real time for it";
  PollUntilDone(*found);
  PollUntilDone(*missing);
  EXPECT_TRUE(found->succeeded()) << found->error();
  EXPECT_EQ(found->body(), "{\"a\":1}");
  EXPECT_FALSE(missing->succeeded());
  EXPECT_FALSE(missing->error().empty());
  std::filesystem::remove_all(dir);
}

// A name lookup that hangs (a dead DNS server) never holds up a frame: not while it waits, not when
// the connect timeout ends it, not when its request is freed (as a scene reload frees it), not at
// exit. ctest preloads a getaddrinfo that takes 20 s for one name (SlowResolverShim.cpp).
class HttpClientSlowLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    slowName_ = static_cast<const char*>(::dlsym(RTLD_DEFAULT, "brimvale_slow_name"));
    if (slowName_ == nullptr) GTEST_SKIP() << "needs SlowResolverShim preloaded, as ctest does";
  }

  std::string SlowUrl() const { return std::string("http://") + slowName_ + "/doc"; }

  // Polls as frames do, for `seconds` or until the request is done; returns the longest poll.
  static double LongestPoll(const HttpRequest& r, double seconds) {
    const auto start = Clock::now();
    double longest = 0;
    while (!r.done() && SecondsSince(start) < seconds) {
      const auto poll = Clock::now();
      Poll();
      longest = std::max(longest, SecondsSince(poll));
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return longest;
  }

 private:
  const char* slowName_ = nullptr;
};

TEST_F(HttpClientSlowLookup, FramesKeepTheirPaceWhileItHangsAndWhenTheConnectTimeoutEndsIt) {
  auto r = Get({.url = SlowUrl(), .connectTimeoutSeconds = 1});
  EXPECT_LT(LongestPoll(*r, 5), 0.25);
  ASSERT_TRUE(r->done());
  EXPECT_FALSE(r->succeeded());
  EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
}

TEST_F(HttpClientSlowLookup, FreeingTheRequestLetsGoAtOnce) {
  auto r = Get({.url = SlowUrl()});
  LongestPoll(*r, 0.2);
  ASSERT_FALSE(r->done());
  const auto start = Clock::now();
  r.reset();
  EXPECT_LT(SecondsSince(start), 1.0);
  EXPECT_EQ(InFlight(), 0);
}

// Timed by the exiting process itself, from before its last request is freed to after the
// client's end, so that the sanitizer's leak check after that (slow on a busy machine) is left out.
Clock::time_point endStart;
void SayHowLongTheEndTook() {
  std::fprintf(stderr, "the end took %s\n", SecondsSince(endStart) < 1.0 ? "no time" : "too long");
}

// A process that frees one request and exits with another in flight, both still looking up their
// name, as the game ends: it ends at once, with no leak report (the sanitizer build).
TEST_F(HttpClientSlowLookup, TheProcessExitsAtOnceWithLookupsHanging) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, free of other tests' lookups
  EXPECT_EXIT(
      {
        std::atexit(SayHowLongTheEndTook);  // before the client exists, so it runs after the client's end
        auto freed = Get({.url = SlowUrl()});
        auto inFlight = Get({.url = SlowUrl()});
        LongestPoll(*inFlight, 0.2);
        endStart = Clock::now();
        freed.reset();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "the end took no time");
}

// A file:// document is read as every local file is: whatever stands in its place fails at the
// next poll, without holding it, with the reason and the same trace as any failed request.
TEST(HttpClientFile, AFileUrlThatIsNotADocumentFailsAtTheNextPollWithTheReason) {
  const auto dir = std::filesystem::temp_directory_path() / ("brimvale-http-hostile-" + std::to_string(::getpid()));
  const std::string path = (dir / "doc.json").string();
  std::vector<nlohmann::ordered_json> traced;
  const int sink = trace::AddSink([&](const nlohmann::ordered_json& e) {
    if (e.contains("http")) traced.push_back(e);
  });
  const std::size_t cap = 64 * 1024;
  for (const testing::HostileCase& c : testing::kHostileFiles) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    traced.clear();
    auto guard = testing::MakeHostile(c.kind, path, cap);
    auto r = Get({.url = "file://" + path, .maxBodyBytes = cap});
    EXPECT_FALSE(r->done()) << "a request ends only when polled";
    testing::ReturnsSoon(path, [] { Poll(); });
    ASSERT_TRUE(r->done());
    EXPECT_FALSE(r->succeeded());
    EXPECT_NE(r->error().find(path), std::string::npos) << r->error();
    EXPECT_NE(r->error().find(c.reason), std::string::npos) << r->error();
    EXPECT_EQ(r->status(), 0);
    EXPECT_TRUE(r->body().empty());
    EXPECT_EQ(InFlight(), 0);
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[1], (nlohmann::ordered_json{{"http", "done"}, {"url", "file://" + path}, {"ok", false}, {"status", 0}}));
  }
  trace::RemoveSink(sink);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bv::net
