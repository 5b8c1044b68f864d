/*
 * Hands each event to the registered sinks in the order they were added, before Emit returns.
 */
#include "platform/log/TraceEvents.h"

#include <utility>
#include <vector>

namespace bv::trace {
namespace {

struct Entry {
  int id;
  Sink sink;
};

std::vector<Entry>& sinks() {
  static std::vector<Entry> all;
  return all;
}

}  // namespace

int AddSink(Sink sink) {
  static int nextId = 0;
  sinks().push_back({++nextId, std::move(sink)});
  return nextId;
}

void RemoveSink(int id) { std::erase_if(sinks(), [id](const Entry& e) { return e.id == id; }); }

void Emit(const nlohmann::ordered_json& event) {
  // A sink must not add or remove sinks here, as that changes the vector being walked.
  for (const Entry& e : sinks()) e.sink(event);
}

}  // namespace bv::trace
