#pragma once

#include "platform/engine/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bv {

// One notification of an SDK, with its handlers. Each handler is held with a checked handle on
// its owner (a behaviour): once the owner is freed, as when its scene is gone, the handler is
// skipped and dropped, so a late notification never touches freed memory. Handlers need not be
// removed for safety; Remove exists for the SDKs whose callers unregister.
//
// A handler added while the notification is being delivered is called only from the next
// delivery on.
template <class... Args>
class Notification {
 public:
  using Handler = std::function<void(const Args&...)>;

  int Add(const Watchable& owner, Handler handler) {
    handlers_.push_back({++nextId_, owner.Watch(), std::make_shared<Handler>(std::move(handler))});
    return nextId_;
  }
  void Remove(int id) {
    for (Entry& e : handlers_)
      if (e.id == id) e.fn = nullptr;
    if (depth_ == 0) Prune();
  }
  int size() const {
    int n = 0;
    for (const Entry& e : handlers_) n += e.fn && !e.owner.expired();
    return n;
  }

  void Deliver(const Args&... args) {
    const size_t count = handlers_.size();
    ++depth_;
    struct Done {
      Notification* n;
      ~Done() {
        if (--n->depth_ == 0) n->Prune();
      }
    } done{this};
    for (size_t i = 0; i < count; ++i) {
      // Copies: a handler may add handlers (the vector moves) or remove itself.
      std::shared_ptr<Handler> fn = handlers_[i].fn;
      if (!fn || handlers_[i].owner.expired()) continue;
      (*fn)(args...);
    }
  }

 private:
  struct Entry {
    int id;
    std::weak_ptr<void> owner;
    std::shared_ptr<Handler> fn;
  };
  void Prune() {
    std::erase_if(handlers_, [](const Entry& e) { return !e.fn || e.owner.expired(); });
  }

  std::vector<Entry> handlers_;
  int nextId_ = 0;
  int depth_ = 0;
};

// An SDK's notifications waiting for the main thread: queued as they happen, delivered together
// once per frame. One queued while the queue is delivered waits for the next frame.
class NotificationQueue {
 public:
  void Queue(std::function<void()> notify) { queue_.push_back(std::move(notify)); }
  // Delivers what was queued; a handler that throws is logged as `sdk`'s and the rest go on.
  void DeliverAll(const char* sdk);
  void Clear() { queue_.clear(); }

 private:
  std::vector<std::function<void()>> queue_;
};

}  // namespace bv
