/*
 * Carries out one click binding by resolving its names in turn: the target object, the component
 * type, the operation, then the component on that target. The first step that finds nothing logs
 * one error and ends this binding, and control returns to the caller normally. The argument is
 * picked by the kind the operation declares, whatever else the binding has filled in.
 */
#include "engine/ui/click_binding.h"

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"

namespace engine {
namespace {

Value argumentFor(const ClickBinding& b, OpInfo::Arg kind) {
    switch (kind) {
        case OpInfo::Arg::None: return {};
        case OpInfo::Arg::Int: return b.intArgument;
        case OpInfo::Arg::Float: return b.floatArgument;
        case OpInfo::Arg::String: return b.stringArgument;
        case OpInfo::Arg::Bool: return b.boolArgument;
    }
    // A kind outside the cases above gets the same empty value as None.
    return {};
}

}  // namespace

void runClickBinding(const ClickBinding& b, const Component& button) {
    auto fail = [&](std::string_view why) {
        log::error("{} on '{}': click on {}.{} failed: {}", button.typeName(), button.gameObject().path(),
                   b.component, b.operation, why);
    };
    GameObject* target = b.target.get();
    if (!target) return fail("the binding has no target object");
    const TypeInfo* type = Registry::instance().find(b.component);
    if (!type) return fail("no component type of that name");
    const OpInfo* op = type->op(b.operation);
    if (!op) return fail("the component has no operation of that name");
    // A type can be registered without this target carrying it, so this failure has its own
    // message with the target's path.
    Component* c = target->getComponent(*type);
    if (!c) return fail(fmt::format("'{}' has no {}", target->path(), b.component));
    // Hold the component: the operation may destroy its own object.
    std::shared_ptr<Component> keep = c->shared_from_this();
    c->guarded(b.operation.c_str(), [&] { op->invoke(*c, argumentFor(b, op->arg)); });
}

LONGSHOT_REGISTER_RECORD(ClickBinding) {
    type.field("target", &ClickBinding::target)
        .field("component", &ClickBinding::component)
        .field("operation", &ClickBinding::operation)
        .field("intArgument", &ClickBinding::intArgument)
        .field("floatArgument", &ClickBinding::floatArgument)
        .field("stringArgument", &ClickBinding::stringArgument)
        .field("boolArgument", &ClickBinding::boolArgument);
}

}  // namespace engine
