#include "engine/scene/registry.h"

#include <stdexcept>

#include "engine/scene/component.h"

namespace engine {

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

Registry& Registry::instance() {
    static Registry r;
    return r;
}

void Registry::insert(std::unique_ptr<TypeInfo> info) {
    if (byName_.count(info->name)) throw std::logic_error("component type registered twice: " + info->name);
    byType_[info->type] = info.get();
    std::string name = info->name;
    byName_.emplace(std::move(name), std::move(info));
}

// Field descriptions name other component types, so they are built only once
// every type has registered its name.
void Registry::describeAll() {
    while (!pending_.empty()) {
        auto fns = std::move(pending_);
        pending_.clear();
        for (auto& f : fns) f();
    }
}

std::vector<const TypeInfo*> Registry::types() {
    describeAll();
    std::vector<const TypeInfo*> out;
    for (auto& [_, t] : byName_) out.push_back(t.get());
    return out;
}

const TypeInfo* Registry::find(std::string_view name) {
    describeAll();
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index type) {
    describeAll();
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::typeOf(const Component& c) { return find(std::type_index(typeid(c))); }

}  // namespace engine
