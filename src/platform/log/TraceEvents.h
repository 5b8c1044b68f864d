#pragma once

#include <nlohmann/json.hpp>

#include <functional>

// Structured events of the platform services (SDK calls and notifications, preference writes)
// for the headless trace. Nothing listens in the game itself; `brimvale sim` adds a sink.
// Main thread only. Never put a secret (a key, a publisher code) into an event.
namespace bv::trace {

using Sink = std::function<void(const nlohmann::ordered_json&)>;
int AddSink(Sink sink);
void RemoveSink(int id);
void Emit(const nlohmann::ordered_json& event);

}  // namespace bv::trace
