/*
 * Stores the descriptions of component and record types, finds them by name or C++ type, and uses
 * the record ones to turn records into Values and back. Registration stores a name at once but
 * only queues the function that fills in the fields. Each Registry lookup first drains that queue
 * through describeAll, so the order of registration does not matter. The name maps own the
 * descriptions, and the type maps point to them.
 */
#include "engine/scene/registry.h"

#include <stdexcept>

#include "engine/scene/component.h"

namespace engine {

// The first match wins, and the result points into the fields vector, so growing that vector can
// leave it dangling.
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

const RecordInfo::Field* RecordInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// Never destroyed: statics of other files (and threads still running at exit)
// may look types up while the program's static destructors run.
Registry& Registry::instance() {
    static Registry* r = new Registry;
    return *r;
}

void Registry::insert(std::unique_ptr<TypeInfo> info) {
    if (byName_.count(info->name)) throw std::logic_error("component type registered twice: " + info->name);
    // This raw pointer stays good after info moves into byName_, since only ownership moves.
    byType_[info->type] = info.get();
    std::string name = info->name;
    byName_.emplace(std::move(name), std::move(info));
}

void Registry::insertRecord(std::unique_ptr<RecordInfo> info) {
    if (recordsByName_.count(info->name)) throw std::logic_error("record type registered twice: " + info->name);
    recordsByType_[info->type] = info.get();
    std::string name = info->name;
    recordsByName_.emplace(std::move(name), std::move(info));
}

// Field descriptions name other component types, so they are built only once
// every type has registered its name.
void Registry::describeAll() {
    while (!pending_.empty()) {
        // The batch is taken out first, so a describe function that itself looks up a type does
        // not run it again; that nested lookup may see a type whose fields are still unfilled.
        // Functions queued meanwhile run in the next round.
        auto fns = std::move(pending_);
        pending_.clear();
        for (auto& f : fns) f();
    }
}

namespace {

template <class Map>
auto valuesOf(const Map& byName) {
    std::vector<const typename Map::mapped_type::element_type*> out;
    for (auto& [_, info] : byName) out.push_back(info.get());
    return out;
}

template <class Map, class Key>
auto lookUp(const Map& map, const Key& key) -> decltype(&*map.begin()->second) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &*it->second;
}

}  // namespace

std::vector<const TypeInfo*> Registry::types() {
    describeAll();
    return valuesOf(byName_);
}

const TypeInfo* Registry::find(std::string_view name) {
    describeAll();
    return lookUp(byName_, name);
}

const TypeInfo* Registry::find(std::type_index type) {
    describeAll();
    return lookUp(byType_, type);
}

// Matches the exact dynamic class, so an unregistered subclass of a registered type gives null.
const TypeInfo* Registry::typeOf(const Component& c) { return find(std::type_index(typeid(c))); }

std::vector<const RecordInfo*> Registry::records() {
    describeAll();
    return valuesOf(recordsByName_);
}

const RecordInfo* Registry::findRecord(std::string_view name) {
    describeAll();
    return lookUp(recordsByName_, name);
}

const RecordInfo* Registry::findRecord(std::type_index type) {
    describeAll();
    return lookUp(recordsByType_, type);
}

namespace detail {

namespace {
const RecordInfo& registeredRecord(std::type_index t) {
    const RecordInfo* info = Registry::instance().findRecord(t);
    if (!info) throw std::logic_error(std::string("record type not registered: ") + t.name());
    return *info;
}
}  // namespace

std::string recordTypeName(std::type_index t) {
    const RecordInfo* info = Registry::instance().findRecord(t);
    return info ? info->name : std::string("?");
}

Value recordToValue(std::type_index t, const void* record) {
    const RecordInfo& info = registeredRecord(t);
    RecordValue out{info.name, {}};
    out.fields.reserve(info.fields.size());
    for (auto& f : info.fields) out.fields.push_back({f.name, f.get(record)});
    return out;
}

bool copyPlainRecord(std::type_index t, const void* from, void* to) {
    const RecordInfo& info = registeredRecord(t);
    // Every field is checked before the first is copied: if the second of two has no copyPlain,
    // the first is not written either, and false means the target is untouched.
    for (auto& f : info.fields)
        if (!f.copyPlain) return false;
    for (auto& f : info.fields) f.copyPlain(from, to);
    return true;
}

void recordFromValue(std::type_index t, const Value& v, void* record) {
    if (v.isNull()) return;
    auto p = v.as<RecordValue>();
    if (!p) throwWrongValue("a record");
    const RecordInfo& info = registeredRecord(t);
    if (!p->type.empty() && p->type != info.name) throwWrongValue(info.name.c_str());
    // Goes by the registered fields: one absent from the value keeps what the record already
    // holds, and an unregistered name in the value is ignored.
    for (auto& f : info.fields)
        if (const Value* x = p->field(f.name)) f.set(record, *x);
}

}  // namespace detail
}  // namespace engine
