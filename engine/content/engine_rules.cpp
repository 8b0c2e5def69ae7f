// Content rules the engine itself knows: operations named by data (button
// bindings, animation events) must exist where they will be looked up, or the
// click or the event would only log an error when it happens.
#include "engine/anim/animator.h"
#include "engine/content/validator.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"

namespace engine::content {

namespace {

// One component that has the operation is enough. Components without type information are passed
// over, as they have no operations to look in.
bool hasOperation(const GameObject& o, const std::string& op) {
    for (auto& c : o.components())
        if (const TypeInfo* t = c->typeInfo(); t && t->op(op)) return true;
    return false;
}

// Every ClickBinding record inside a value, wherever it sits.
template <class F>
void forEachBinding(const Value& v, F&& fn) {
    // Goes down through lists and records to any depth, including the fields of a ClickBinding
    // itself; other values end the walk.
    if (auto list = v.as<ValueList>()) {
        for (auto& e : *list) forEachBinding(e, fn);
    } else if (auto rec = v.as<RecordValue>()) {
        if (rec->type == "ClickBinding") fn(*rec);
        for (auto& f : rec->fields) forEachBinding(f.value, fn);
    }
}

// A field that is missing and one that holds no string both give an empty string, so callers need
// no null test.
std::string textOf(const RecordValue& r, const char* field) {
    const Value* v = r.field(field);
    auto s = v ? v->as<std::string>() : nullptr;
    return s ? *s : std::string();
}

// Gives at most one warning per binding, for the first thing wrong in the order component type,
// operation, target, because each test needs what the one before it found.
void clickBindings(RuleContext& ctx) {
    for (GameObject* o : ctx.objects)
        for (auto& c : o->components()) {
            const TypeInfo* t = c->typeInfo();
            if (!t) continue;
            for (auto& f : t->fields)
                forEachBinding(f.get(*c), [&](const RecordValue& b) {
                    std::string type = textOf(b, "component"), op = textOf(b, "operation");
                    const TypeInfo* target = Registry::instance().find(type);
                    if (!target) {
                        ctx.report.warn(*o, t->name, f.name, "a click binding names the unknown component type '" + type + "'");
                        // Leaves the lambda only: the walk goes on to the next binding.
                        return;
                    }
                    if (!target->op(op)) {
                        ctx.report.warn(*o, t->name, f.name, "a click binding names '" + type + "." + op + "', which " + type + " does not register");
                        return;
                    }
                    const Value* tv = b.field("target");
                    auto ov = tv ? tv->as<ObjectValue>() : nullptr;
                    // A missing field, a value that is no object and an object that is gone all
                    // end as null here and share one warning.
                    auto targetObject = ov ? ov->target.lock() : nullptr;
                    if (!targetObject) ctx.report.warn(*o, t->name, f.name, "a click binding for '" + type + "." + op + "' has no target object");
                    else if (!targetObject->getComponent(*target))
                        ctx.report.warn(*o, t->name, f.name, "a click binding for '" + type + "." + op + "' targets '" + targetObject->path() + "', which has no " + type);
                });
        }
}

// Looks for the operation on the Animator's own object, not on its children or parents. A
// controller used by several objects is tested for each, as their components can differ.
void animationEvents(RuleContext& ctx) {
    for (GameObject* o : ctx.objects)
        for (Animator* a : o->getComponents<Animator>()) {
            if (!a->controller) continue;
            for (auto& s : a->controller->states)
                for (auto& e : s.events)
                    if (!hasOperation(*o, e.operation))
                        ctx.report.warn(*o, "Animator", "controller",
                                        "the event '" + e.operation + "' of state '" + s.name + "' in '" + a->controller->name() + "' reaches no component of this object");
        }
}

// Its initialiser registers both rules during static initialisation, so no call is needed. The
// value itself carries nothing.
const bool kRules = [] {
    addContentRule("click bindings", clickBindings);
    addContentRule("animation events", animationEvents);
    return true;
}();

}  // namespace

}  // namespace engine::content
