#include "platform/net/HttpClient.h"

#include "platform/engine/FramePump.h"
#include "platform/engine/LibraryCalls.h"
#include "platform/log/TraceEvents.h"
#include "platform/net/FileUrl.h"
#include "platform/net/RedactedUrl.h"

#include <curl/curl.h>

#include <unordered_map>
#include <utility>
#include <vector>

namespace bv::net {
namespace {

// libcurl is loaded at the first transfer to a server, not when the program starts: most runs
// (headless ones, a window reading the shipped documents) never talk to one, and mapping libcurl
// with the TLS and other libraries it pulls in was most of their start-up.
struct Curl {
  decltype(&curl_global_init) global_init;
  decltype(&curl_global_cleanup) global_cleanup;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

// The library's calls, or null with `error` saying why it cannot be used. Loaded once.
const Curl* LoadCurl(std::string& error) {
  static std::string failure;
  static const Curl* const loaded = []() -> const Curl* {
    static Curl calls;
    const bool ok = LoadLibraryCalls("libcurl.so.4", "libcurl", failure, [](auto bind) {
      bind(calls.global_init, "curl_global_init");
      bind(calls.global_cleanup, "curl_global_cleanup");
      bind(calls.multi_init, "curl_multi_init");
      bind(calls.multi_cleanup, "curl_multi_cleanup");
      bind(calls.multi_add_handle, "curl_multi_add_handle");
      bind(calls.multi_remove_handle, "curl_multi_remove_handle");
      bind(calls.multi_perform, "curl_multi_perform");
      bind(calls.multi_info_read, "curl_multi_info_read");
      bind(calls.easy_init, "curl_easy_init");
      bind(calls.easy_cleanup, "curl_easy_cleanup");
      bind(calls.easy_setopt, "curl_easy_setopt");
      bind(calls.easy_getinfo, "curl_easy_getinfo");
      bind(calls.easy_strerror, "curl_easy_strerror");
      bind(calls.slist_append, "curl_slist_append");
      bind(calls.slist_free_all, "curl_slist_free_all");
    });
    return ok ? &calls : nullptr;
  }();
  if (!loaded) error = failure;
  return loaded;
}

}  // namespace

// The process's one multi handle and the requests in flight on it.
struct Client {
  Client() { FramePump::Add([](double) { net::Poll(); }); }
  ~Client() {
    if (!multi) return;
    curl->multi_cleanup(multi);
    curl->global_cleanup();
  }

  // libcurl, and the TLS library it starts, are set up at the first transfer to a server; null
  // when libcurl cannot be loaded (`error` says why).
  CURLM* Multi(std::string& error) {
    if (!multi && (curl = LoadCurl(error))) {
      curl->global_init(CURL_GLOBAL_DEFAULT);
      multi = curl->multi_init();
    }
    return multi;
  }

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* r = static_cast<HttpRequest*>(user);
    const std::size_t n = size * count;
    if (r->body_.size() + n > r->maxBody_) {
      r->tooLarge_ = true;
      return 0;  // aborts the transfer
    }
    r->body_.append(data, n);
    return n;
  }

  std::unique_ptr<HttpRequest> Get(const HttpRequestDef& def) {
    std::unique_ptr<HttpRequest> r(new HttpRequest());
    r->url_ = def.url;
    r->maxBody_ = def.maxBodyBytes;
    trace::Emit({{"http", "GET"}, {"url", RedactedUrl(r->url_)}});
    if (IsFileUrl(def.url)) local.push_back(r.get());  // read at the next poll, without libcurl
    else Start(*r, def);
    return r;
  }

  static void ReadLocal(HttpRequest& r) {
    FileUrlRead file = ReadFileUrl(r.url_, r.maxBody_);
    r.body_ = std::move(file.body);
    r.error_ = std::move(file.error);
    r.MarkDone();
  }

  void Start(HttpRequest& r, const HttpRequestDef& def) {
    CURLM* transfers = Multi(r.error_);
    if (!transfers) return r.MarkDone();
    CURL* easy = curl->easy_init();
    r.easy_ = easy;
    curl_slist* headers = nullptr;
    for (const std::string& h : def.headers) headers = curl->slist_append(headers, h.c_str());
    r.headers_ = headers;
    curl->easy_setopt(easy, CURLOPT_PRIVATE, &r);
    curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorBuffer_);
    curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl->easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Client::OnBody);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, &r);
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A name lookup runs on a thread of libcurl's that cannot be stopped. Without this, a transfer
    // ended while its lookup hangs (timed out, freed by a scene reload, or at exit) waits for that
    // thread, up to the system resolver's own timeouts, and the frame with it. With it, the thread
    // is left to finish on its own and frees what it holds.
    curl->easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, def.connectTimeoutSeconds);
    curl->easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, def.lowSpeedBytesPerSecond);
    curl->easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, def.lowSpeedSeconds);
    curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A server may send us to another server, never into the local disk.
    curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    const CURLcode set = curl->easy_setopt(easy, CURLOPT_URL, def.url.c_str());
    if (set != CURLE_OK) return Finish(r, set);
    if (curl->multi_add_handle(transfers, easy) != CURLM_OK) return Finish(r, CURLE_FAILED_INIT);
    inFlight.emplace(easy, &r);
  }

  void Finish(HttpRequest& r, CURLcode code) {
    curl->easy_getinfo(static_cast<CURL*>(r.easy_), CURLINFO_RESPONSE_CODE, &r.status_);
    if (r.tooLarge_) {
      r.error_ = "the response is longer than " + std::to_string(r.maxBody_) + " bytes";
    } else if (code != CURLE_OK) {
      r.error_ = r.errorBuffer_[0] ? r.errorBuffer_ : curl->easy_strerror(code);
    } else if (r.status_ >= 400) {
      r.error_ = "HTTP " + std::to_string(r.status_);
    }
    r.MarkDone();
  }

  void Poll() {
    for (HttpRequest* r : std::exchange(local, {})) ReadLocal(*r);
    if (inFlight.empty()) return;
    int running = 0;
    curl->multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = inFlight.find(msg->easy_handle);
      if (it == inFlight.end()) continue;
      HttpRequest& r = *it->second;
      const CURLcode code = msg->data.result;
      curl->multi_remove_handle(multi, msg->easy_handle);  // invalidates msg
      inFlight.erase(it);
      Finish(r, code);
    }
  }

  void Cancel(HttpRequest& r) {
    std::erase(local, &r);
    if (inFlight.erase(r.easy_) > 0) curl->multi_remove_handle(multi, static_cast<CURL*>(r.easy_));
  }

  const Curl* curl = nullptr;
  CURLM* multi = nullptr;
  std::unordered_map<void*, HttpRequest*> inFlight;
  std::vector<HttpRequest*> local;  // file:// requests, read at the next poll
};

namespace {
Client& client() {
  static Client c;
  return c;
}
}  // namespace

HttpRequest::~HttpRequest() {
  Client& c = client();
  c.Cancel(*this);
  if (!c.curl) return;  // nothing of libcurl's was made
  c.curl->easy_cleanup(static_cast<CURL*>(easy_));
  c.curl->slist_free_all(static_cast<curl_slist*>(headers_));
}

std::unique_ptr<HttpRequest> Get(HttpRequestDef def) { return client().Get(def); }

void Poll() { client().Poll(); }

int InFlight() { return static_cast<int>(client().inFlight.size() + client().local.size()); }

int ServerTransfersInFlight() { return static_cast<int>(client().inFlight.size()); }

}  // namespace bv::net
