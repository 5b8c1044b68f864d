/*
 * Finds where the remote documents live, fetches one over HTTP or from disk and hands its body to
 * a parser with failures contained. The host is one process-wide string: empty means not chosen
 * yet, and RemoteHost fills it on demand. A fetch polls its request from a routine of the owning
 * behaviour, and ApplyRemoteResponse turns a parser's exception into log lines.
 */
#include "persist/RemoteDocument.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/ShippedFiles.h"

#include <exception>
#include <memory>

namespace bv {
namespace {

std::string& hostSetting() {
  static std::string host;
  return host;
}

StaticReset resetHost([] { hostSetting().clear(); });

// The folder of the documents shipped with the game, found as every shipped file is.
std::string ShippedHost() {
  constexpr std::string_view kMainDocument = "/Brimvale/Brimvale.json";
  std::string error;
  if (std::optional<std::string> path = storage::FindShippedFile("remote/Brimvale/Brimvale.json", &error))
    return "file://" + path->substr(0, path->size() - kMainDocument.size());
  // Every fetch fails, and the log says where the documents were looked for.
  log::Error(error);
  return "file:///nonexistent/brimvale/remote";
}

}  // namespace

std::string RemoteHost() {
  // The result is kept even when the lookup fails, so its error is logged once, until the host is
  // emptied again.
  if (hostSetting().empty()) hostSetting() = ShippedHost();
  return hostSetting();
}

void SetRemoteHost(std::string host) {
  while (!host.empty() && host.back() == '/') host.pop_back();
  hostSetting() = std::move(host);
}

std::optional<std::string> CheckRemoteHost(const std::string& host) {
  for (const char* scheme : {"http://", "https://", "file://"})
    if (host.rfind(scheme, 0) == 0 && host.size() > std::string(scheme).size()) return std::nullopt;
  return "the remote host must be an http://, https:// or file:// URL, e.g. https://config.example.org";
}

void FetchRemoteDocument(Behaviour& owner, const std::string& url,
                         std::function<void(bool, const std::string&, const std::string&)> done) {
  std::shared_ptr<net::HttpRequest> request = net::Get({.url = url, .headers = {"Content-Type: application/json"}});
  // The routine runs only while its owner lives; freeing the owner frees the request with it.
  owner.StartRoutine([request, done = std::move(done)] {
    if (!request->done()) return true;
    done(request->succeeded(), request->body(), request->error());
    return false;
  });
}

void ApplyRemoteResponse(const Behaviour& owner, bool succeeded, const std::string& body, const std::string& error,
                         const std::function<void(const std::string&)>& apply) {
  log::Info(succeeded ? "Success: " + body : "Failed: " + error);
  try {
    log::Info("Success: " + body);
    // Runs after a failed fetch too, so an empty body reaches the parser and ends in the catch
    // below.
    apply(body);
  } catch (const std::exception& e) {
    log::Error(owner.object().name() + "Could not parse response " + body);
    log::Error(owner.object().name() + ": the document was not applied: " + e.what());
  }
}

}  // namespace bv
