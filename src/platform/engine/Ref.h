#pragma once

#include <memory>

namespace bv {

// Something that a Ref can watch: its token dies with it.
class Watchable {
 public:
  Watchable() = default;
  Watchable(const Watchable&) = delete;
  Watchable& operator=(const Watchable&) = delete;

  std::weak_ptr<void> Watch() const { return token_; }

 private:
  std::shared_ptr<char> token_ = std::make_shared<char>(0);
};

// A reference that cannot dangle: it reads as empty once its target is freed (a destroyed object,
// an object of an unloaded scene). Use it for anything kept across frames that another party owns.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) alive_ = target->Watch();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.get()) {
    if (ptr_) alive_ = other.watch();
  }

  T* get() const { return alive_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  std::weak_ptr<void> watch() const { return alive_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> alive_;
};

}  // namespace bv
