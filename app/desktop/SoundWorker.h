#pragma once

#include "SoundCache.h"
#include "SoundSynth.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bv::desktop {

// Makes the sound bank's clips on a thread of its own, so that opening the mixer waits for none
// of them: each is read from the sound cache when the cache holds its recipe, or else rendered
// and kept there, then converted to the device's format. The shortest clips come first, so the
// effects are ready within moments and the long music loop last. The mixer collects the finished
// clips on its own thread and makes its chunks from them there.
class SoundWorker {
 public:
  // The device's sample rate, SDL audio format and channel count.
  struct Device {
    int rate = 44100;
    std::uint16_t format = 0;
    int channels = 2;
  };
  // Mono samples from -1 to 1 for `clip` at `rate`; may return early (with anything) once `stop`
  // is asked for. SoundSynth::Make, but for tests.
  using Render = std::function<std::vector<float>(const std::string& clip, int rate, StopFlag stop)>;

  struct Clip {
    std::string name;
    std::vector<std::uint8_t> bytes;  // in the device's format; empty when it could not be made
  };

  SoundWorker(std::vector<std::string> clips, Device device, SoundCache cache, Render render);
  // Asks the thread to stop, which it does within the note it is rendering, and waits for it.
  ~SoundWorker();
  SoundWorker(const SoundWorker&) = delete;
  SoundWorker& operator=(const SoundWorker&) = delete;

  // The clips finished since the last call, in the order they were made.
  std::vector<Clip> TakeFinished();
  // What went wrong so far, for the log: a clip that could not be made, a cache that cannot keep
  // them (said once).
  std::vector<std::string> TakeProblems();

 private:
  void Run(StopFlag stop);
  void Problem(std::string text);

  const std::vector<std::string> clips_;
  const Device device_;
  const SoundCache cache_;
  const Render render_;
  std::mutex mutex_;
  std::vector<Clip> finished_;
  std::vector<std::string> problems_;
  bool cacheFailed_ = false;  // on the thread only
  std::atomic<bool> stopping_{false};
  std::thread thread_;  // last: it stops and joins before the members it uses go
};

}  // namespace bv::desktop
