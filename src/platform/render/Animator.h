#pragma once

#include "platform/engine/Component.h"

#include <map>
#include <string>

namespace bv {

// Sprite animation parameters: integers, booleans and triggers. The drawer reads them to pick a
// look (the chef's "Skin", its "Jump" and "Fall" states, a walker's "isMoving").
class Animator : public Component {
 public:
  void SetInteger(const std::string& name, int value) { integers_[name] = value; }
  int GetInteger(const std::string& name) const {
    auto it = integers_.find(name);
    return it == integers_.end() ? 0 : it->second;
  }
  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  bool GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  // Fires a trigger: the state it names becomes the current state.
  void SetTrigger(const std::string& name) {
    state_ = name;
    ++triggerCount_;
  }
  const std::string& state() const { return state_; }
  int triggerCount() const { return triggerCount_; }

 private:
  std::map<std::string, int> integers_;
  std::map<std::string, bool> bools_;
  std::string state_;
  int triggerCount_ = 0;
};

}  // namespace bv
