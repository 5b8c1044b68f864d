#pragma once

#include <functional>
#include <optional>
#include <string>

namespace bv {

class Behaviour;

// The remote-configuration host: what --remote-host set, else the documents shipped with the game
// as a file:// URL, so a fresh install starts with no server at all.
std::string RemoteHost();
// An empty host goes back to the shipped documents.
void SetRemoteHost(std::string host);
// Why `host` cannot serve as the remote host (not http://, https:// or file://); nullopt when it can.
std::optional<std::string> CheckRemoteHost(const std::string& host);

// The fetch routine shared by the remote documents, as a timed routine of `owner`: a GET of `url`
// with the header "Content-Type: application/json", one frame at a time until it is done, then
// `done` with the outcome, the body and the error text. The request goes with its owner: a
// behaviour freed while it waits cancels the transfer and hears nothing.
void FetchRemoteDocument(Behaviour& owner, const std::string& url,
                         std::function<void(bool succeeded, const std::string& body, const std::string& error)> done);

// What every document does with its response once it has kept the body: the "Success: " or
// "Failed: " line, then, in a guarded block, "Success: " with the body again and `apply(body)`.
// Anything `apply` throws (an empty, malformed or short document) logs
// "<object name>Could not parse response <body>" and the reason, and nothing is applied.
void ApplyRemoteResponse(const Behaviour& owner, bool succeeded, const std::string& body, const std::string& error,
                         const std::function<void(const std::string& body)>& apply);

}  // namespace bv
