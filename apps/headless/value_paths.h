#pragma once
// Component and value paths of the line protocol.
//
//   Type                 the first live component of that registered type, in scene order
//   Type#k               the k-th (from 0)
//   @a/b/Type            the component on the object at path a/b
//   ... .field [i] .field further steps, through lists, records and references
//
// "Transform" and "GameObject" stand for an object's transform and the object
// itself. The last step may name a built-in property: of an object active,
// activeInTree, name, tag, layer, path; of a transform position,
// localPosition, eulerAngles, localEulerAngles, localScale; of any component
// enabled; of an animator state. Registered fields come first.
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/content/json_value.h"

namespace engine {
class World;
class Component;
class GameObject;
namespace content {
class Content;
}
}  // namespace engine

// A request the runner cannot carry out; its text is the error reply.
struct ProtocolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ValuePaths {
public:
    ValuePaths(engine::World& world, engine::content::Content& content) : world_(world), content_(content) {}

    engine::content::json get(const std::string& path);
    void set(const std::string& path, const engine::content::json& value);
    // The component a component path names; throws ProtocolError.
    engine::Component& component(const std::string& path);
    // The live object at an object path (inactive ones included); throws ProtocolError.
    engine::GameObject& object(const std::string& path);

    // Reference names in the protocol: object paths.
    engine::content::References& references();

private:
    struct Walk;
    Walk walk(const std::string& path);

    engine::World& world_;
    engine::content::Content& content_;
    std::unique_ptr<engine::content::References> refs_;
};
