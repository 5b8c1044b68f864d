#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The HTTP client: GET requests over libcurl's multi interface. Transfers advance only when the
// engine polls them, once per frame on the main thread, so a request never blocks a frame and
// its completion is seen at a known step of the frame. Each start and end is a trace event:
// {"http":"GET","url":...} and {"http":"done","url":...,"ok":bool,"status":N}.
// A file:// URL is read from the disk at the next poll as every local file is
// (storage::ReadSmallFile, at most maxBodyBytes), never through libcurl, whose open would wait
// on a FIFO for ever.
namespace bv::net {

// What to fetch and within which bounds. A slow server is cut off by the low-speed rule rather
// than by a total timeout, so a large document on a slow but steady line still arrives.
struct HttpRequestDef {
  std::string url;                     // http://, https:// or file://
  std::vector<std::string> headers;    // "Name: value"
  long connectTimeoutSeconds = 10;
  long lowSpeedBytesPerSecond = 16;    // slower than this for lowSpeedSeconds: aborted
  long lowSpeedSeconds = 15;
  std::size_t maxBodyBytes = 256 * 1024;  // a longer body is a failure
};

// One GET, owned by whoever started it. Freeing it cancels the transfer at once, also while its
// name lookup hangs, so a request whose owner is gone never reports to anyone.
class HttpRequest {
 public:
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& url() const { return url_; }
  bool done() const { return done_; }
  // Completed without a connection, protocol or HTTP error (status below 400).
  bool succeeded() const { return succeeded_; }
  // The body received, also of an HTTP error response.
  const std::string& body() const { return body_; }
  // Why it failed; empty on success.
  const std::string& error() const { return error_; }
  long status() const { return status_; }  // the HTTP status; 0 when there was none (file://, no answer)

 private:
  friend struct Client;
  HttpRequest() = default;
  // Marks it done, succeeded when no error was set, and says so in the trace.
  void MarkDone();

  std::string url_;
  void* easy_ = nullptr;     // CURL*
  void* headers_ = nullptr;  // curl_slist*
  std::size_t maxBody_ = 0;
  bool tooLarge_ = false;
  bool done_ = false;
  bool succeeded_ = false;
  long status_ = 0;
  std::string body_, error_;
  char errorBuffer_[256] = {};
};

// Starts a GET; it advances at the next Poll. A request that cannot even start (a malformed URL)
// comes back done and failed.
std::unique_ptr<HttpRequest> Get(HttpRequestDef def);

// Advances every transfer without waiting and marks the finished ones done. Runs once per frame
// as one of the engine's frame pumps (FramePump); costs nothing while no request is in flight.
void Poll();

// Requests started and not yet done.
int InFlight();

// Of those, the transfers that wait on a server (http://, https://). A file:// document is read
// from the disk at the next poll and is not one.
int ServerTransfersInFlight();

}  // namespace bv::net
