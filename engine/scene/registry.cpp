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

namespace engine {

std::vector<const RecordInfo*> Registry::records() {
    describeAll();
    std::vector<const RecordInfo*> out;
    for (auto& [_, r] : recordsByName_) out.push_back(r.get());
    return out;
}

const RecordInfo* Registry::findRecord(std::string_view name) {
    describeAll();
    auto it = recordsByName_.find(name);
    return it == recordsByName_.end() ? nullptr : it->second.get();
}

const RecordInfo* Registry::findRecord(std::type_index type) {
    describeAll();
    auto it = recordsByType_.find(type);
    return it == recordsByType_.end() ? nullptr : it->second;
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

void recordFromValue(std::type_index t, const Value& v, void* record) {
    if (v.isNull()) return;
    auto p = v.as<RecordValue>();
    if (!p) throwWrongValue("a record");
    const RecordInfo& info = registeredRecord(t);
    if (!p->type.empty() && p->type != info.name) throwWrongValue(info.name.c_str());
    for (auto& f : info.fields)
        if (const Value* x = p->field(f.name)) f.set(record, *x);
}

}  // namespace detail
}  // namespace engine
