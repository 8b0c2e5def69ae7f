/*
 * Walks the entries of a file set and throws at the first fault, building nothing. Ids go first,
 * then each object with its keys, transform, parent, model and components, and parent cycles last;
 * later steps lean on what earlier ones proved and don't test it again. Values are run through
 * valueFromJson with Refs as the resolver, so types and names are tested together and the
 * converted values dropped. Faults found on the way are given their place by a Where and leave
 * through fail, while a LoadError from an asset's own file passes through with the place it
 * already has.
 */
#include "engine/content/checker.h"

#include <set>

#include "engine/content/content.h"
#include "engine/model/model.h"
#include "engine/scene/registry.h"

// Sections: where a fault is · the object's own keys · components and fields
//           · references · parent cycles
namespace engine::content {
namespace {

// A key that is not listed here fails the load, so a new object key has to be added before any
// file may use it.
const std::set<std::string> kObjectKeys = {"id", "name", "tag", "layer", "active", "parent", "template",
                                           "position", "rotation", "scale", "components", "comment",
                                           "model", "bone", "follow"};
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields", "comment"};

// Where a fault is: the entry, a pointer inside it, and the line when known.
struct Where {
    // Must be set before fail is called, which reads the file, id and name through it.
    const ObjectEntry* entry = nullptr;
    // Relative to the entry: fail puts the entry's own pointer in front, so "/components/0" here
    // ends up below the object's place in the file.
    std::string pointer;
    std::string component;
    std::string field;
    // 0 means not known, and fail then gives the entry's line.
    int line = 0;
};

// Never returns, which callers rely on: after "if (!p) fail(...)" they use p without a further
// test.
[[noreturn]] void fail(const Where& w, const std::string& message) {
    Problem p;
    p.file = w.entry->file->name;
    p.line = w.line ? w.line : w.entry->line;
    p.pointer = w.entry->pointer + w.pointer;
    p.objectId = w.entry->id;
    p.objectName = w.entry->name;
    p.component = w.component;
    p.field = w.field;
    p.message = message;
    throw LoadError(std::move(p));
}

// Where the object's block begins: search backwards from its id for the opening brace.
size_t objectStart(const ObjectEntry& e) {
    // When no brace is found the result is 0, so searches that start here cover the whole file.
    size_t k = e.file->text.rfind('{', e.offset);
    return k == std::string::npos ? 0 : k;
}

// The file's search gives 0 for a key it can't find; the object's own line is the next best place.
int lineOfKey(const ObjectEntry& e, const std::string& key) {
    int line = e.file->lineOfKey(key, objectStart(e));
    return line ? line : e.line;
}

// A fault in one of the object's own keys.
Where atKey(const ObjectEntry& e, const std::string& key) { return {&e, "/" + key, "", "", lineOfKey(e, key)}; }

// Holds references only, so the content and the entries must outlive it; checkEntries makes one
// for a single run.
class Checker {
public:
    Checker(Content& content, const Entries& entries) : content_(content), entries_(entries) {}

    // The order matters. find() knows just the first entry of an id, so duplicates must be ruled
    // out before parents and references are looked up, and the cycle walk follows parents that
    // checkObject has already shown to exist.
    void run() {
        checkIds();
        for (const ObjectEntry& e : entries_.objects()) checkObject(e);
        checkParentCycles();
    }

private:
    void checkIds() {
        for (const ObjectEntry& e : entries_.objects()) {
            // Never null, as each entry's id is in the index. For the ids a, b, a the third entry
            // gets the first one's address back, which is not its own, and so is the duplicate.
            const ObjectEntry& first = *entries_.find(e.id);
            if (&first == &e) continue;
            std::string firstAt = first.file->name + ":" + std::to_string(first.line);
            fail({&e, "/id", "", "", e.line}, "duplicate id '" + e.id + "' (first used in " + firstAt + ")");
        }
    }

    void checkObject(const ObjectEntry& e) {
        checkKeys(e);
        // Must come before the steps below: they read "template" as a bool and "components" as an
        // array on the strength of this test.
        checkKeyTypes(e);
        checkLayer(e);
        checkTransform(e);
        checkParent(e);
        checkModel(e);
        checkComponents(e);
    }

    // The object's own keys ----------------------------------------------

    void checkKeys(const ObjectEntry& e) {
        for (auto& [key, _] : e.j->items())
            if (!kObjectKeys.count(key)) fail(atKey(e, key), "unknown key '" + key + "'");
    }

    void checkKeyTypes(const ObjectEntry& e) {
        const json& j = *e.j;
        // A key that is absent passes, so all the keys tested here are optional.
        auto expect = [&](const char* key, bool ok, const std::string& what) {
            if (!j.contains(key) || ok) return;
            fail(atKey(e, key), std::string("\"") + key + "\" must be " + what + ", got " + describeJson(j[key]));
        };
        // The contains test has to come first: j is const, and operator[] on a const json is
        // undefined for a missing key.
        auto is = [&](const char* key, bool (json::*test)() const noexcept) {
            return j.contains(key) && (j[key].*test)();
        };
        expect("name", is("name", &json::is_string), "a string");
        expect("tag", is("tag", &json::is_string), "a string");
        expect("active", is("active", &json::is_boolean), "true or false");
        expect("template", is("template", &json::is_boolean), "true or false");
        // A null parent is allowed and means the same as none: the lookups follow string parents
        // only.
        expect("parent", is("parent", &json::is_string) || is("parent", &json::is_null), "an object id");
        expect("components", is("components", &json::is_array), "an array");
    }

    void checkLayer(const ObjectEntry& e) {
        const json& j = *e.j;
        if (!j.contains("layer")) return;
        const json& l = j["layer"];
        // Whole numbers only: 31 passes, 32 and -1 are out of range, and 3.0 fails because JSON
        // reads it as a float.
        bool number = l.is_number_integer() && l.get<long long>() >= 0 && l.get<long long>() <= 31;
        bool name = l.is_string() && content_.layers().layer(l.get<std::string>()) >= 0;
        if (number || name) return;
        fail(atKey(e, "layer"), "unknown layer " + describeJson(l) + " (a layer name from layers.json or 0..31)");
    }

    void checkTransform(const ObjectEntry& e) {
        Refs refs(*this);
        for (const char* key : {"position", "rotation", "scale"}) {
            if (!e.j->contains(key)) continue;
            try {
                // The result is dropped; the call is made for the ValueError it throws when the
                // value is no Vec3.
                valueFromJson((*e.j)[key], FieldType(FieldType::Kind::Vec3), refs);
            } catch (const ValueError& err) {
                fail(atKey(e, key), err.what());
            }
        }
    }

    void checkParent(const ObjectEntry& e) {
        const json& j = *e.j;
        // An object without a parent is a root, which may be a template without further
        // conditions.
        if (!j.contains("parent") || !j["parent"].is_string()) return;
        std::string parent = j["parent"].get<std::string>();
        const ObjectEntry* p = entries_.find(parent);
        if (!p) fail(atKey(e, "parent"), "parent: no object with id '" + parent + "'");
        // The parent must be a template itself or have one above it: a template under a plain root
        // fails. The chain may still hold a cycle at this point, which isTemplate survives because
        // its walk is bounded.
        if (j.contains("template") && j["template"].get<bool>() && !entries_.isTemplate(*p))
            fail(atKey(e, "template"), "a template must be a root object or lie inside a template");
    }

    // "model" names a Model asset; "bone" (hang from) and "follow" (bound to,
    // keeping its place in the tree) a node of the nearest ancestor's model.
    void checkModel(const ObjectEntry& e) {
        const json& j = *e.j;
        if (j.contains("model")) {
            Where w = atKey(e, "model");
            if (!j["model"].is_string())
                fail(w, "\"model\" must be a model's asset name, got " + describeJson(j["model"]));
            // Called for its faults alone: the name must lead to an asset that loads and is a
            // Model.
            modelOf(w, j["model"].get<std::string>());
        }
        // Each name is checked before the two are tested against each other, so an object with
        // both keys and a misspelled node hears about the node first.
        for (const char* key : {"bone", "follow"}) checkBone(e, key);
        if (j.contains("bone") && j.contains("follow"))
            fail(atKey(e, "follow"), "an object either hangs from a bone or follows one");
    }

    void checkBone(const ObjectEntry& e, const std::string& key) {
        const json& j = *e.j;
        if (!j.contains(key)) return;
        Where w = atKey(e, key);
        if (!j[key].is_string())
            fail(w, "\"" + key + "\" must be a node name of the parent's model, got " + describeJson(j[key]));
        std::string bone = j[key].get<std::string>();
        // The search starts at the parent, so a "model" on this same object does not count. A
        // result also proves that "parent" is a string, which the next test reads.
        const ObjectEntry* owner = entries_.modelOwner(e);
        if (!owner) fail(w, "bone '" + bone + "': no parent of this object has a \"model\"");
        // For hero (with the model) > hand > sword, the sword may name a bone of hero's model, but
        // it can't follow one, since its parent is hand and not hero.
        if (key == "follow" && j["parent"] != (*owner->j)["id"])
            fail(w, "bone '" + bone + "': a follower's parent is the object with the \"model\"");
        // The owner may stand later in load order and be unchecked so far; a wrong model name of
        // its own is then reported here, at this object's key.
        auto model = modelOf(w, (*owner->j)["model"].get<std::string>());
        if (model->node(bone) < 0)
            fail(w, "bone '" + bone + "': model '" + model->name() + "' has no node of that name");
    }

    // Never returns null. A missing asset is reported at w, but a LoadError from inside the
    // asset's file is not caught, so it keeps pointing at that file.
    std::shared_ptr<const Model> modelOf(const Where& w, const std::string& name) {
        std::shared_ptr<const Asset> a;
        try {
            a = referencedAsset(content_.assets(), name);
        } catch (const ValueError& err) {
            fail(w, err.what());
        }
        auto model = std::dynamic_pointer_cast<const Model>(a);
        if (!model) fail(w, "asset '" + name + "' is a " + content_.assets().kindOf(*a) + ", not a Model");
        return model;
    }

    // Components and fields ------------------------------------------------

    void checkComponents(const ObjectEntry& e) {
        if (!e.j->contains("components")) return;
        const json& comps = (*e.j)["components"];
        // Each component's line is searched for after the previous one's.
        size_t searchFrom = objectStart(e);
        for (size_t c = 0; c < comps.size(); ++c) checkComponent(e, c, searchFrom);
    }

    void checkComponent(const ObjectEntry& e, size_t index, size_t& searchFrom) {
        std::string cp = "/components/" + std::to_string(index);
        const json& cj = (*e.j)["components"][index];
        // The tests run left to right, each making the next one possible. The type name is not
        // known yet, so the line is that of the "components" key.
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            fail({&e, cp, "", "", lineOfKey(e, "components")}, "a component needs a string \"type\"");
        std::string typeName = cj["type"].get<std::string>();
        size_t at = searchFrom;
        int line = e.file->lineOf("type", typeName, searchFrom, &at);
        // Moving one past the match lets a second component of the same type find its own line:
        // with the first at offset 200, the next search starts at 201. After a miss the start
        // stays where it was.
        if (line) searchFrom = at + 1;
        auto here = [&](const std::string& key) { return Where{&e, cp + key, typeName, "", line}; };
        const TypeInfo* type = Registry::instance().find(typeName);
        if (!type) fail(here("/type"), "unknown component type '" + typeName + "'");
        for (auto& [key, _] : cj.items())
            if (!kComponentKeys.count(key))
                fail(here("/" + key), "unknown key '" + key + "' (expected type, enabled, fields)");
        if (cj.contains("enabled") && !cj["enabled"].is_boolean())
            fail(here("/enabled"), "\"enabled\" must be true or false");
        if (!cj.contains("fields")) return;
        if (!cj["fields"].is_object()) fail(here("/fields"), "\"fields\" must be an object of field values");
        // Field names are searched for from this component's position, so that an equal name in an
        // earlier component doesn't supply the line.
        checkFields(e, cp, *type, cj["fields"], at, line);
    }

    void checkFields(const ObjectEntry& e, const std::string& cp, const TypeInfo& type, const json& fields,
                     size_t at, int componentLine) {
        Refs refs(*this);
        for (auto& [name, value] : fields.items()) {
            int line = e.file->lineOfKey(name, at);
            // The line falls back from the field to the component, and in fail from there to the
            // object.
            Where w{&e, cp + "/fields/" + name, type.name, name, line ? line : componentLine};
            const FieldInfo* f = type.field(name);
            if (!f) fail(w, "unknown field '" + name + "' of " + type.name);
            try {
                valueFromJson(value, f->type, refs);
            } catch (const ValueError& err) {
                // The error's pointer leads into the value: "/2" added to
                // "/components/0/fields/path" names the third element rather than the whole field.
                w.pointer += err.pointer;
                fail(w, err.what());
            } catch (const LoadError&) {
                // Ahead of the general catch, so that a fault in a referenced asset's file is not
                // rewritten as a fault of this field.
                throw;
            } catch (const std::exception& err) {
                fail(w, err.what());
            }
        }
    }

    // References: names must exist and be of the right kind ----------------

    class Refs : public References {
    public:
        explicit Refs(Checker& c) : c_(c) {}
        // Looks among the entries, as no object exists yet; the target may come before or after
        // the referring object. Success is an empty Value, since the caller wants only the absence
        // of an error.
        Value object(const std::string& name, const FieldType& type) override {
            const ObjectEntry* target = c_.entries_.find(name);
            if (!target) throw ValueError("no object with id '" + name + "'");
            // Only a component reference asks more of the target than that it exists.
            if (type.kind != FieldType::Kind::Component || hasComponentOf(*target->j, type)) return Value();
            throw ValueError("object '" + name + "' has no " + type.refType + " component");
        }
        Value asset(const std::string& name, const FieldType& type) override {
            auto a = referencedAsset(c_.content_.assets(), name);
            std::string kind = c_.content_.assets().kindOf(*a);
            // Kinds are compared by exact name, unlike components, where isKindOf also takes types
            // the field accepts.
            if (kind != type.refType) throw ValueError("asset '" + name + "' is a " + kind + ", not a " + type.refType);
            return Value();
        }
        json nameOf(const Value&) override { return nullptr; }

    private:
        // The target may not have been checked yet, so malformed components are skipped here and
        // left to fail when their own object's turn comes.
        static bool hasComponentOf(const json& target, const FieldType& type) {
            if (!target.contains("components") || !target["components"].is_array()) return false;
            for (auto& cj : target["components"]) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) continue;
                const TypeInfo* t = Registry::instance().find(cj["type"].get<std::string>());
                if (t && isKindOf(*t, type)) return true;
            }
            return false;
        }
        Checker& c_;
    };

    // Parent cycles ---------------------------------------------------------

    void checkParentCycles() {
        for (const ObjectEntry& e : entries_.objects()) {
            // Starts with the object's own id, so an object that is its own parent fails on the
            // first step. With a under b and b under a, the walk from a adds b, meets a again and
            // fails. An object that merely hangs below a cycle fails too, if it comes first.
            std::set<std::string> seen{e.id};
            for (const ObjectEntry* x = &e; x->j->contains("parent") && (*x->j)["parent"].is_string();) {
                std::string p = (*x->j)["parent"].get<std::string>();
                if (!seen.insert(p).second) fail(atKey(e, "parent"), "parent cycle through '" + p + "'");
                // Not null, since checkParent has passed for every object. Each step adds a new id
                // or fails, so the walk ends.
                x = entries_.find(p);
            }
        }
    }

    Content& content_;
    const Entries& entries_;
};

}  // namespace

void checkEntries(Content& content, const Entries& entries) { Checker(content, entries).run(); }

}  // namespace engine::content
