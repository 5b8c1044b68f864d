/*
 * Holds the pumps in one list and runs them in the order they were added.
 */
#include "platform/engine/FramePump.h"

#include "platform/log/Log.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace bv {
namespace {

struct Entry {
  int id;
  FramePump::Pump pump;
};

// Built on first use, so Add also works during another file's static initialisation.
std::vector<Entry>& pumps() {
  static std::vector<Entry> all;
  return all;
}

}  // namespace

int FramePump::Add(Pump pump) {
  static int nextId = 0;
  pumps().push_back({++nextId, std::move(pump)});
  return nextId;
}

void FramePump::Remove(int id) { std::erase_if(pumps(), [id](const Entry& e) { return e.id == id; }); }

void FramePump::RunAll(double realSeconds) {
  // A copy, so a pump may add or remove pumps.
  std::vector<Entry> now = pumps();
  // A pump removed by an earlier one still runs this time; one added waits for the next call.
  for (Entry& e : now) {
    try {
      e.pump(realSeconds);
    } catch (const std::exception& ex) {
      log::Error(std::string("a platform service failed during its frame step: ") + ex.what());
    } catch (...) {
      log::Error("a platform service failed during its frame step");
    }
  }
}

}  // namespace bv
