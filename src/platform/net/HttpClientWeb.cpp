// The HTTP client in the browser: each GET is the browser's own (emscripten_fetch). The browser
// reports a transfer between frames; the report waits for the next Poll, so a request ends at the
// same step of the frame, and in the same place in the trace, as with libcurl.
//
// The browser does not offer libcurl's rules: there is no low-speed cut-off, so a transfer is
// given the connect and low-speed allowances together as its whole time. A cross-origin GET with
// a request header other than the few the browser deems simple (as "Content-Type:
// application/json" is not) is sent only after the host has answered a CORS preflight.
#include "platform/net/HttpClient.h"

#include "platform/engine/FramePump.h"
#include "platform/log/TraceEvents.h"
#include "platform/net/FileUrl.h"
#include "platform/net/RedactedUrl.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace bv::net {

// The header names and values of one request, as the pointer array emscripten_fetch reads.
struct WebHeaders {
  std::vector<std::string> strings;
  std::vector<const char*> pointers;
};

struct Client {
  Client() {
    FramePump::Add([](double) { net::Poll(); });
  }

  std::unique_ptr<HttpRequest> Get(const HttpRequestDef& def) {
    std::unique_ptr<HttpRequest> r(new HttpRequest());
    r->url_ = def.url;
    r->maxBody_ = def.maxBodyBytes;
    trace::Emit({{"http", "GET"}, {"url", RedactedUrl(r->url_)}});
    if (IsFileUrl(def.url)) local.push_back(r.get());
    else Start(*r, def);
    return r;
  }

  void Start(HttpRequest& r, const HttpRequestDef& def) {
    auto* headers = new WebHeaders();
    for (const std::string& h : def.headers) {
      const std::size_t colon = h.find(':');
      if (colon == std::string::npos) continue;
      const std::size_t value = h.find_first_not_of(' ', colon + 1);
      headers->strings.push_back(h.substr(0, colon));
      headers->strings.push_back(value == std::string::npos ? std::string() : h.substr(value));
    }
    for (const std::string& s : headers->strings) headers->pointers.push_back(s.c_str());
    headers->pointers.push_back(nullptr);
    r.headers_ = headers;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = headers->pointers.data();
    attr.timeoutMSecs = static_cast<unsigned long>((def.connectTimeoutSeconds + def.lowSpeedSeconds) * 1000);
    attr.userData = &r;
    attr.onsuccess = &Client::OnFinished;
    attr.onerror = &Client::OnFinished;
    inFlight.push_back(&r);
    r.easy_ = emscripten_fetch(&attr, r.url_.c_str());
  }

  // The browser's report, between frames (or at once, for a URL it refuses): only recorded here,
  // acted on at the next Poll, which also frees the fetch.
  static void OnFinished(emscripten_fetch_t* fetch) {
    auto* r = static_cast<HttpRequest*>(fetch->userData);
    if (!r) return;  // cancelled
    r->status_ = fetch->status;
    if (fetch->numBytes > r->maxBody_) r->tooLarge_ = true;
    else r->body_.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    std::snprintf(r->errorBuffer_, sizeof r->errorBuffer_, "%s",
                  fetch->statusText[0] ? fetch->statusText : "no answer (offline, refused or not allowed by CORS)");
    if (r->status_ == 0) r->error_ = r->errorBuffer_;
    fetch->userData = nullptr;  // reported once
    client().finished.push_back(r);
  }

  static void Finish(HttpRequest& r) {
    if (r.tooLarge_) r.error_ = "the response is longer than " + std::to_string(r.maxBody_) + " bytes";
    else if (r.error_.empty() && r.status_ >= 400) r.error_ = "HTTP " + std::to_string(r.status_);
    r.MarkDone();
  }

  void Poll() {
    for (HttpRequest* r : std::exchange(local, {})) {
      FileUrlRead file = ReadFileUrl(r->url_, r->maxBody_);
      r->body_ = std::move(file.body);
      r->error_ = std::move(file.error);
      r->MarkDone();
    }
    for (HttpRequest* r : std::exchange(finished, {})) {
      std::erase(inFlight, r);
      emscripten_fetch_close(static_cast<emscripten_fetch_t*>(std::exchange(r->easy_, nullptr)));
      Finish(*r);
    }
  }

  void Cancel(HttpRequest& r) {
    std::erase(local, &r);
    std::erase(finished, &r);
    std::erase(inFlight, &r);
    if (auto* fetch = static_cast<emscripten_fetch_t*>(r.easy_)) {
      fetch->userData = nullptr;  // a report that still comes finds no request
      emscripten_fetch_close(fetch);
    }
    delete static_cast<WebHeaders*>(r.headers_);
  }

  static Client& client();

  std::vector<HttpRequest*> inFlight;  // sent to the browser, not yet done
  std::vector<HttpRequest*> finished;  // reported by the browser, done at the next poll
  std::vector<HttpRequest*> local;     // file:// requests, read at the next poll
};

Client& Client::client() {
  static Client c;
  return c;
}

HttpRequest::~HttpRequest() { Client::client().Cancel(*this); }

std::unique_ptr<HttpRequest> Get(HttpRequestDef def) { return Client::client().Get(def); }

void Poll() { Client::client().Poll(); }

int InFlight() { return static_cast<int>(Client::client().inFlight.size() + Client::client().local.size()); }

int ServerTransfersInFlight() { return static_cast<int>(Client::client().inFlight.size()); }

}  // namespace bv::net
