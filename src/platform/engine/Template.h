#pragma once

#include <functional>
#include <memory>
#include <string>

namespace bv {

class SceneObject;

// A recipe for a prepared object with its children and components. Placing it (World::Place)
// builds an independent copy named after the template at a world position with no rotation.
struct TemplateDef {
  std::string name;
  // Fills the copy's root: tag, components, children. The root starts at the origin.
  std::function<void(SceneObject& root)> build;
};

using Template = std::shared_ptr<const TemplateDef>;

inline Template MakeTemplate(std::string name, std::function<void(SceneObject&)> build) {
  return std::make_shared<const TemplateDef>(TemplateDef{std::move(name), std::move(build)});
}

}  // namespace bv
