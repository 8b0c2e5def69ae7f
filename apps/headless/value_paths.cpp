/*
 * Resolves the text paths of the protocol to objects, components, built-in properties or values
 * inside registered fields, and reads or writes what they name as JSON. walk() does the resolving
 * for get(), set() and component(): it finds the starting object or component, then applies the
 * parsed steps one at a time, moving through lists, records and references. get() converts the
 * place reached to JSON. set() converts the JSON first, using the type that walk() found, and then
 * writes back through the field's own accessors, because the value in a Walk is only working
 * state. PathRefs translates references between JSON names and live targets for both directions.
 */
#include "apps/headless/value_paths.h"

#include <cctype>

#include "apps/headless/object_paths.h"
#include "engine/anim/animator.h"
#include "engine/content/content.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

using namespace engine;
using content::json;

namespace {

// One parsed step: isIndex tells which of the other two members counts, the name for ".name" or
// the index for "[3]".
struct Step {
    bool isIndex = false;
    std::string name;
    size_t index = 0;
};

// Splits the part of a path from `at` on into steps without looking at the scene. Each branch
// leaves `at` on the next '.' or '[' or at the end, so ".items[2].name" gives the name items, the
// index 2 and the name name. An empty rest gives no steps, which means the path ends at its
// starting object or component.
std::vector<Step> parseSteps(const std::string& path, size_t at) {
    std::vector<Step> steps;
    while (at < path.size()) {
        char c = path[at];
        if (c == '.') {
            // The name runs up to the next step of either kind; two dots in a row or a dot at the
            // end leave it empty and are refused.
            size_t end = path.find_first_of(".[", at + 1);
            if (end == std::string::npos) end = path.size();
            std::string name = path.substr(at + 1, end - at - 1);
            if (name.empty()) throw ProtocolError("empty field name in path '" + path + "'");
            steps.push_back({false, name, 0});
            at = end;
        } else if (c == '[') {
            size_t end = path.find(']', at);
            if (end == std::string::npos) throw ProtocolError("unclosed [ in path '" + path + "'");
            std::string digits = path.substr(at + 1, end - at - 1);
            // At most nine digits, so the largest index is 999999999 and std::stoul cannot
            // overflow. The cast to unsigned char is needed because isdigit is undefined for
            // negative char values.
            if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char d) { return std::isdigit((unsigned char)d); }))
                throw ProtocolError("list index must be a whole number in path '" + path + "'");
            steps.push_back({true, "", size_t(std::stoul(digits))});
            // Skips the bracket itself; whatever follows must start a new step, so "[1]x" ends in
            // the error below.
            at = end + 1;
        } else {
            throw ProtocolError("unexpected '" + std::string(1, c) + "' in path '" + path + "'");
        }
    }
    return steps;
}

Vec3 vec3Of(const json& j, const std::string& what) {
    // The array and size tests come first, so that the element lookups after them only run on a
    // list of exactly three.
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        throw ProtocolError(what + " needs [x, y, z]");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

json vec3Json(Vec3 v) { return json::array({content::number(v.x), content::number(v.y), content::number(v.z)}); }

// Protocol references: object paths; components by their object's path.
class PathRefs : public content::References {
public:
    PathRefs(World& w, content::Content& c) : world_(w), content_(c) {}
    // Resolves a name to a weak reference, so a field set through the protocol does not keep its
    // target alive. For a component field the path names the object, and the first component the
    // field's type accepts is taken; a type without an accepts test takes the first component
    // there is.
    Value object(const std::string& name, const FieldType& type) override {
        GameObject* o = findObjectAt(world_.scene(), name);
        if (!o) throw content::ValueError("no object at path '" + name + "'");
        if (type.kind != FieldType::Kind::Component) return ObjectValue{o->weak_from_this()};
        for (auto& c : o->components())
            if (!type.accepts || type.accepts(*c)) return ComponentValue{c};
        throw content::ValueError("object '" + name + "' has no " + type.refType + " component");
    }
    // Loads the asset by name and checks its kind against the field's declared type, so a field
    // cannot be given an asset of another kind.
    Value asset(const std::string& name, const FieldType& type) override {
        std::shared_ptr<const Asset> a;
        try {
            a = content_.assets().load(name);
        } catch (const std::exception& e) {
            // Load failures are rethrown as ValueError because set() catches only that type around
            // its conversion, where it becomes the error reply.
            throw content::ValueError(e.what());
        }
        if (content_.assets().kindOf(*a) != type.refType) throw content::ValueError("asset '" + name + "' is not a " + type.refType);
        return AssetValue{a};
    }
    // The inverse of object() and asset(): a target becomes its path or name. References that are
    // empty, expired or point to a destroyed object become null, and a component is written as the
    // path of its object.
    json nameOf(const Value& v) override {
        if (auto p = v.as<ObjectValue>()) {
            auto o = p->target.lock();
            return o && !o->isDestroyed() ? json(uniquePathOf(world_.scene(), *o)) : json(nullptr);
        }
        if (auto p = v.as<ComponentValue>()) {
            auto c = p->target.lock();
            return c && !c->gameObject().isDestroyed() ? json(uniquePathOf(world_.scene(), c->gameObject())) : json(nullptr);
        }
        if (auto p = v.as<AssetValue>()) return p->target ? json(p->target->name()) : json(nullptr);
        return nullptr;
    }

private:
    World& world_;
    content::Content& content_;
};

// A null result is not a failure: it means the name is Transform or GameObject and has no
// registered type, so callers stay on the object itself. Other unknown names throw.
const TypeInfo* registeredType(const std::string& name) {
    const TypeInfo* t = Registry::instance().find(name);
    if (!t && name != "Transform" && name != "GameObject") throw ProtocolError("unknown component type '" + name + "'");
    return t;
}

}  // namespace

// Where a path ends: at an object or component, at a property of one, or at
// a value inside a registered field (with the steps that lead into it).
struct ValuePaths::Walk {
    GameObject* object = nullptr;
    Component* component = nullptr;  // null: the object (or its transform) itself
    std::string property;            // a built-in property at the end
    // Set only together with component, since fields are looked up through the component's type;
    // set() relies on this when it dereferences component.
    const FieldInfo* field = nullptr;
    // Counted from the field's root, so set() can repeat the way down in a fresh copy of the
    // field's value.
    std::vector<Step> inner;  // steps inside the field's value
    // The value and its type at the current step, not at the field's root; both move on with each
    // inner step.
    Value value;
    FieldType type;
    std::string path;
};

content::References& ValuePaths::references() {
    // Built on first use and kept, so the returned reference stays valid as long as this
    // ValuePaths.
    if (!refs_) refs_ = std::make_unique<PathRefs>(world_, content_);
    return *refs_;
}

GameObject& ValuePaths::object(const std::string& path) {
    GameObject* o = findObjectAt(world_.scene(), path);
    if (!o) throw ProtocolError("no object at path '" + path + "'");
    return *o;
}

// Accepts only paths that stop at the component itself. A path that ends at an object, a property
// or a field's value throws, as does one that names an unregistered Transform.
Component& ValuePaths::component(const std::string& path) {
    Walk w = walk(path);
    if (!w.component || !w.property.empty() || w.field) throw ProtocolError("'" + path + "' is not a component path");
    return *w.component;
}

// Runs in two stages. The head of the path, either "@object/Type" or "Type#k", picks the starting
// point; the steps after it are then applied in a loop. Any part that cannot be resolved throws,
// so a returned Walk has a non-null object.
ValuePaths::Walk ValuePaths::walk(const std::string& path) {
    if (path.empty()) throw ProtocolError("empty path");
    Walk w;
    w.path = path;
    std::string typeName;
    size_t rest = 0;
    if (path[0] == '@') {
        // The last slash separates the object path from the type, and steps are searched for only
        // after it, so object names may contain dots. In "@a/b/Light.color" the slash is at 4 and
        // the dot at 10, which gives the object a/b and the type Light.
        size_t slash = path.rfind('/');
        size_t firstStep = path.find_first_of(".[", slash == std::string::npos ? 0 : slash);
        // A slash at position 1 would leave an empty object path, so it is refused along with a
        // missing slash.
        if (slash == std::string::npos || slash < 2) throw ProtocolError("expected @object/path/Type in '" + path + "'");
        w.object = &object(path.substr(1, slash - 1));
        rest = firstStep == std::string::npos ? path.size() : firstStep;
        typeName = path.substr(slash + 1, rest - slash - 1);
        const TypeInfo* t = registeredType(typeName);
        if (t) {
            // When the type is null, component stays null and the later steps apply to the object
            // and its transform.
            w.component = w.object->getComponent(*t);
            if (!w.component) throw ProtocolError("object '" + w.object->path() + "' has no " + typeName + " component");
        }
    } else {
        rest = path.find_first_of(".[#");
        if (rest == std::string::npos) rest = path.size();
        typeName = path.substr(0, rest);
        // Without a "#" the index stays 0, the first match. "Light#2.color" gives the type Light,
        // k = 2, and a rest that starts at the dot.
        size_t k = 0;
        if (rest < path.size() && path[rest] == '#') {
            size_t end = path.find_first_of(".[", rest);
            if (end == std::string::npos) end = path.size();
            std::string digits = path.substr(rest + 1, end - rest - 1);
            if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char d) { return std::isdigit((unsigned char)d); }))
                throw ProtocolError("expected Type#index in '" + path + "'");
            k = std::stoul(digits);
            rest = end;
        }
        const TypeInfo* t = registeredType(typeName);
        if (!t) throw ProtocolError("'" + typeName + "' needs an object: use @object/path/" + typeName);
        // Counts only matching components on objects that are not destroyed, because the increment
        // runs only after isInstance succeeds. For k = 2 the count reads 0, 1, 2 and the third
        // match is taken.
        size_t seen = 0;
        for (auto& o : world_.scene().objects()) {
            if (o->isDestroyed()) continue;
            for (auto& c : o->components())
                if (t->isInstance(*c) && seen++ == k) {
                    w.object = o.get();
                    w.component = c.get();
                    break;
                }
            // The break above leaves only the component loop; this one ends the search over
            // objects.
            if (w.component) break;
        }
        if (!w.component) throw ProtocolError("no live " + typeName + " component" + (k ? " #" + std::to_string(k) : std::string()));
    }

    std::vector<Step> steps = parseSteps(path, rest);
    // The walk is in one of two states: w.field is null while it stands at an object or component,
    // and set once it is inside a field's value. Stepping through a reference returns it to the
    // first state.
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        bool last = i + 1 == steps.size();
        if (!w.field) {
            // At an object or component.
            if (s.isIndex) throw ProtocolError("cannot index " + (w.component ? w.component->typeName() : std::string("an object")) + " in '" + path + "'");
            // Registered fields are tried before built-in properties, so a field named like a
            // property, such as "name", hides it.
            const TypeInfo* t = w.component ? w.component->typeInfo() : nullptr;
            if (const FieldInfo* f = t ? t->field(s.name) : nullptr) {
                w.field = f;
                w.value = f->get(*w.component);
                w.type = f->type;
                continue;
            }
            if (!w.component) {
                // On an object, a type name moves to that component.
                if (const TypeInfo* ct = Registry::instance().find(s.name)) {
                    w.component = w.object->getComponent(*ct);
                    if (!w.component) throw ProtocolError("object '" + w.object->path() + "' has no " + s.name + " component");
                    continue;
                }
                // These names keep the walk where it is, as the object and its transform share one
                // state here.
                if (s.name == "Transform" || s.name == "GameObject") continue;
            }
            // Built-in properties cannot be stepped into: "position.x" fails here, since position
            // is not the last step. The last name is stored unchecked, and get() or set() refuses
            // it if it is unknown.
            if (!last) throw ProtocolError("no field '" + s.name + "' on " + (w.component ? w.component->typeName() : w.object->path()) + " in '" + path + "'");
            w.property = s.name;
            continue;
        }
        // Inside a field's value.
        if (s.isIndex) {
            auto list = w.value.as<ValueList>();
            if (!list) throw ProtocolError("'" + w.field->name + "' is not a list in '" + path + "'");
            if (s.index >= list->size())
                throw ProtocolError("index " + std::to_string(s.index) + " outside a list of " + std::to_string(list->size()) + " in '" + path + "'");
            // Copied out before the assignment, because `list` points into w.value and would be
            // overwritten while still being read.
            Value next = (*list)[s.index];
            w.value = std::move(next);
            w.type = FieldType(*w.type.element);
            w.inner.push_back(s);
            continue;
        }
        if (auto rec = w.value.as<RecordValue>()) {
            const RecordInfo* info = Registry::instance().findRecord(rec->type);
            const RecordInfo::Field* f = info ? info->field(s.name) : nullptr;
            if (!f) throw ProtocolError("record " + rec->type + " has no field '" + s.name + "' in '" + path + "'");
            // A field that the record type declares but this value does not hold reads as null
            // with its declared type; on a write, replaceInside() adds it.
            const Value* v = rec->field(s.name);
            Value next = v ? *v : Value();
            w.value = std::move(next);
            w.type = f->type;
            w.inner.push_back(s);
            continue;
        }
        // Through a reference to its target.
        GameObject* o = nullptr;
        Component* c = nullptr;
        // Reached only when another step follows. A path that ends at a reference keeps the
        // reference itself as its value, so set() can point it elsewhere.
        if (auto p = w.value.as<ObjectValue>()) o = p->target.lock().get();
        else if (auto p = w.value.as<ComponentValue>()) {
            c = p->target.lock().get();
            if (c) o = &c->gameObject();
        } else if (w.value.isNull() && w.type.isReference())
            throw ProtocolError("'" + w.field->name + "' is an empty reference in '" + path + "'");
        else
            throw ProtocolError("cannot step into '" + s.name + "' of a " + w.type.describe() + " in '" + path + "'");
        if (!o || o->isDestroyed()) throw ProtocolError("'" + w.field->name + "' is an empty reference in '" + path + "'");
        // Starts afresh at the target and drops the field and inner steps, so a later write goes
        // to the target's component and not to the one holding the reference.
        w = Walk{o, c, "", nullptr, {}, Value(), FieldType(), path};
        // Cannot go below zero: a field is set here, so at least one earlier step was used to
        // reach it.
        --i;  // the same step, now on the target
    }
    return w;
}

namespace {

// Reports an unknown name through `found`, because a null result alone could not tell it apart
// from a value. Object and transform properties share one set of names.
json objectProperty(GameObject& o, const std::string& name, bool* found) {
    *found = true;
    Transform& t = o.transform();
    if (name == "active") return o.activeSelf();
    if (name == "activeInTree") return o.activeInTree();
    if (name == "name") return o.name();
    if (name == "tag") return o.tag();
    if (name == "layer") return o.layer();
    if (name == "path") return o.path();
    if (name == "position") return vec3Json(t.position());
    if (name == "localPosition") return vec3Json(t.localPosition());
    if (name == "eulerAngles") return vec3Json(t.eulerAngles());
    if (name == "localEulerAngles") return vec3Json(t.localEulerAngles());
    if (name == "localScale") return vec3Json(t.localScale());
    if (name == "forward") return vec3Json(t.forward());
    *found = false;
    return nullptr;
}

// Returns false only for an unknown name, which leaves the wording of that error to set(); a wrong
// kind of value or a read-only name throws here.
bool setObjectProperty(GameObject& o, const std::string& name, const json& v) {
    Transform& t = o.transform();
    // These checks run only in the branch that needs them, so the value is tested against the kind
    // that the named property takes.
    auto flag = [&] {
        if (!v.is_boolean()) throw ProtocolError(name + " needs true or false");
        return v.get<bool>();
    };
    auto text = [&] {
        if (!v.is_string()) throw ProtocolError(name + " needs a string");
        return v.get<std::string>();
    };
    if (name == "active") o.setActive(flag());
    else if (name == "name") o.setName(text());
    else if (name == "tag") o.setTag(text());
    else if (name == "layer") {
        // The range is tested on the wide integer, before the cast to int could cut a large number
        // down to a valid-looking layer.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 31) throw ProtocolError("layer needs 0..31");
        o.setLayer(int(v.get<long long>()));
    } else if (name == "position") t.setPosition(vec3Of(v, name));
    else if (name == "localPosition") t.setLocalPosition(vec3Of(v, name));
    else if (name == "eulerAngles") t.setEulerAngles(vec3Of(v, name));
    else if (name == "localEulerAngles") t.setLocalEulerAngles(vec3Of(v, name));
    else if (name == "localScale") t.setLocalScale(vec3Of(v, name));
    else if (name == "activeInTree" || name == "path" || name == "forward") throw ProtocolError(name + " can only be read");
    else return false;
    return true;
}

// Writes `v` at `inner` inside `root`.
void replaceInside(Value& root, const std::vector<Step>& inner, size_t at, Value v) {
    // All steps are used up, so `root` is now the place to write. With the steps [2] and hp, the
    // calls go from the list to entry 2, then to its field hp, and assign there.
    if (at == inner.size()) {
        root = std::move(v);
        return;
    }
    const Step& s = inner[at];
    if (s.isIndex) {
        auto& list = std::get<ValueList>(root.v);
        // An index past the end throws from at(), which set() turns into a ProtocolError.
        replaceInside(list.at(s.index), inner, at + 1, std::move(v));
        return;
    }
    auto& rec = std::get<RecordValue>(root.v);
    for (auto& f : rec.fields)
        if (f.name == s.name) {
            replaceInside(f.value, inner, at + 1, std::move(v));
            return;
        }
    // The record did not hold this field yet, so it is added as null and then filled by the same
    // recursion.
    rec.fields.push_back({s.name, Value()});
    replaceInside(rec.fields.back().value, inner, at + 1, std::move(v));
}

}  // namespace

json ValuePaths::get(const std::string& path) {
    Walk w = walk(path);
    // A path that enters a registered field is answered from the value walk() already fetched,
    // with its type steering the conversion.
    if (w.field) return content::valueToJson(w.value, w.type, references());
    // An object path and a component path both read as the path of the object, the same form in
    // which references are written.
    if (w.property.empty()) return uniquePathOf(world_.scene(), *w.object);
    if (w.component) {
        // Component properties come first; other names fall through to the object, so
        // "Light.position" reads the position of the object the Light is on.
        if (w.property == "enabled") return w.component->enabled();
        if (auto* a = dynamic_cast<Animator*>(w.component); a && w.property == "state") return a->currentStateName();
    }
    bool found = false;
    json v = objectProperty(*w.object, w.property, &found);
    if (!found) throw ProtocolError("no field or property '" + w.property + "' on " + (w.component ? w.component->typeName() : std::string("object '") + w.object->path() + "'"));
    return v;
}

void ValuePaths::set(const std::string& path, const json& value) {
    Walk w = walk(path);
    if (w.field) {
        Value v;
        try {
            // The conversion finishes before anything is written, so a value of the wrong form
            // leaves the component unchanged.
            v = content::valueFromJson(value, w.type, references());
        } catch (const content::ValueError& e) {
            throw ProtocolError(std::string(e.what()) + (e.pointer.empty() ? "" : " at " + e.pointer));
        }
        try {
            // With no inner steps the new value replaces the whole field; otherwise only a part is
            // patched, and the rest has to be read first.
            if (w.inner.empty()) {
                w.field->set(*w.component, v);
            } else if (w.inner[0].isIndex && w.field->setEntry) {
                // Into one list entry, in place: the list stays the one other fields share.
                size_t index = w.inner[0].index;
                // For "waves[2].count" this takes entry 2, and replaceInside() starts at step 1
                // because the index has already been applied; the patched entry then goes back to
                // position 2.
                Value entry = std::get<ValueList>(w.field->get(*w.component).v).at(index);
                replaceInside(entry, w.inner, 1, std::move(v));
                w.field->setEntry(*w.component, index, entry);
            } else {
                // For records, and for lists whose field has no setEntry: read the whole value,
                // patch it and set the whole field again.
                Value root = w.field->get(*w.component);
                replaceInside(root, w.inner, 0, std::move(v));
                w.field->set(*w.component, root);
            }
        } catch (const std::exception& e) {
            // Whatever the accessors or the patching throw becomes an error reply too.
            throw ProtocolError(e.what());
        }
        return;
    }
    if (w.property.empty()) throw ProtocolError("'" + path + "' names an object or component, not a value");
    if (w.component) {
        if (w.property == "enabled") {
            if (!value.is_boolean()) throw ProtocolError("enabled needs true or false");
            w.component->setEnabled(value.get<bool>());
            return;
        }
        if (auto* a = dynamic_cast<Animator*>(w.component); a && w.property == "state") {
            if (!value.is_string()) throw ProtocolError("state needs a state name");
            a->play(value.get<std::string>());
            return;
        }
    }
    // Also reached for components, so writing "Light.position" moves the object that holds the
    // Light.
    if (!setObjectProperty(*w.object, w.property, value))
        throw ProtocolError("no field or property '" + w.property + "' on " + (w.component ? w.component->typeName() : std::string("object '") + w.object->path() + "'"));
}
