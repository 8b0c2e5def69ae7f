#pragma once
// The reflection registry: every component type registers its name, a
// factory, its fields in declared order and its public operations. Scene data,
// delayed calls, button bindings, animation events and the headless runner
// reach fields and operations through it by name.
//
//   LONGSHOT_REGISTER_COMPONENT(Healthmanager) {
//       type.field("Health", &Healthmanager::Health)
//           .op("damage_Enemy", &Healthmanager::damage_Enemy);
//   }
//
// Plain records used as field values register the same way with
// LONGSHOT_REGISTER_RECORD (see record.h).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/field_traits.h"
#include "engine/scene/hooks.h"
#include "engine/scene/value.h"

namespace engine {

class Component;

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<Value(const Component&)> get;
    std::function<void(Component&, const Value&)> set;
    // For list fields: writes one entry where it is, so a list that two
    // fields share stays shared. Null for other fields.
    std::function<void(Component&, size_t, const Value&)> setEntry;
    // For fields that cannot hold a reference (numbers, text, vectors,
    // colours, names, assets, plain sequences of them and records of them):
    // copies the value straight from one component to another, as spawning
    // does, without the round trip through a Value, and returns true. False
    // (nothing copied) or null for other fields.
    std::function<bool(const Component& from, Component& to)> copyPlain;
    // For references and lists of them: copies the value as spawning does,
    // a target inside the copied subtree becoming its copy, without the
    // round trip through a Value. Null for other fields.
    std::function<void(const Component& from, Component& to)> copyRemapped;
};

struct OpInfo {
    enum class Arg { None, Int, Float, String, Bool };
    std::string name;
    Arg arg = Arg::None;
    std::function<void(Component&, const Value&)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

// A registered plain record type (see record.h): its fields in declared order,
// read and written on a record held by address.
struct RecordInfo {
    struct Field {
        std::string name;
        FieldType type;
        std::function<Value(const void*)> get;
        std::function<void(void*, const Value&)> set;
        std::function<void(const void*, void*)> copyPlain;  // as FieldInfo's, null when the field may hold a reference
    };
    std::string name;
    std::type_index type = typeid(void);
    std::vector<Field> fields;

    const Field* field(std::string_view n) const;
};

template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}

    template <class M>
    RecordBuilder& field(std::string name, M R::*member) {
        RecordInfo::Field f;
        f.name = std::move(name);
        f.type = FieldTraits<M>::type();
        f.get = [member](const void* r) { return FieldTraits<M>::toValue(static_cast<const R*>(r)->*member); };
        f.set = [member](void* r, const Value& v) { FieldTraits<M>::fromValue(v, static_cast<R*>(r)->*member); };
        if constexpr (PlainField<M>::value)
            f.copyPlain = [member](const void* from, void* to) { static_cast<R*>(to)->*member = static_cast<const R*>(from)->*member; };
        info_.fields.push_back(std::move(f));
        return *this;
    }

private:
    RecordInfo& info_;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // The member may belong to a base class of T.
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& field(std::string name, M C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = FieldTraits<M>::type();
        f.get = [member](const Component& c) { return FieldTraits<M>::toValue(static_cast<const T&>(c).*member); };
        f.set = [member](Component& c, const Value& v) { FieldTraits<M>::fromValue(v, static_cast<T&>(c).*member); };
        if constexpr (requires(M& m, const Value& v) { FieldTraits<M>::setEntry(m, size_t(0), v); })
            f.setEntry = [member](Component& c, size_t i, const Value& v) { FieldTraits<M>::setEntry(static_cast<T&>(c).*member, i, v); };
        if constexpr (PlainField<M>::value)
            f.copyPlain = [member](const Component& from, Component& to) {
                static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
                return true;
            };
        else if constexpr (std::is_base_of_v<Record, M>)
            f.copyPlain = [member](const Component& from, Component& to) {
                return detail::copyPlainRecord(typeid(M), &(static_cast<const T&>(from).*member), &(static_cast<T&>(to).*member));
            };
        else if constexpr (requires(const M& a, M& b) { FieldTraits<M>::copyRemapped(a, b); })
            f.copyRemapped = [member](const Component& from, Component& to) {
                FieldTraits<M>::copyRemapped(static_cast<const T&>(from).*member, static_cast<T&>(to).*member);
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field reached through accessors, for a value with rules of its own
    // (a slider clamps its value into its range whenever it is set).
    template <class V, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& property(std::string name, V (C::*get)() const, void (C::*set)(V)) {
        using M = std::remove_cvref_t<V>;
        FieldInfo f;
        f.name = std::move(name);
        f.type = FieldTraits<M>::type();
        f.get = [get](const Component& c) { return FieldTraits<M>::toValue((static_cast<const T&>(c).*get)()); };
        f.set = [set](Component& c, const Value& v) {
            M x{};
            FieldTraits<M>::fromValue(v, x);
            (static_cast<T&>(c).*set)(x);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& op(std::string name, void (T::*fn)()) {
        return addOp(std::move(name), OpInfo::Arg::None, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); });
    }
    TypeBuilder& op(std::string name, void (T::*fn)(int)) {
        return addOp(std::move(name), OpInfo::Arg::Int, [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(argInt(v)); });
    }
    TypeBuilder& op(std::string name, void (T::*fn)(float)) {
        return addOp(std::move(name), OpInfo::Arg::Float, [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(argFloat(v)); });
    }
    TypeBuilder& op(std::string name, void (T::*fn)(bool)) {
        return addOp(std::move(name), OpInfo::Arg::Bool, [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(argBool(v)); });
    }
    TypeBuilder& op(std::string name, void (T::*fn)(std::string)) {
        return addOp(std::move(name), OpInfo::Arg::String, [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(argString(v)); });
    }
    TypeBuilder& op(std::string name, void (T::*fn)(const std::string&)) {
        return addOp(std::move(name), OpInfo::Arg::String, [fn](Component& c, const Value& v) { (static_cast<T&>(c).*fn)(argString(v)); });
    }

private:
    TypeBuilder& addOp(std::string name, OpInfo::Arg arg, std::function<void(Component&, const Value&)> fn) {
        info_.ops.push_back({std::move(name), arg, std::move(fn)});
        return *this;
    }
    TypeInfo& info_;
};

class Registry {
public:
    static Registry& instance();

    template <class T>
    bool add(std::string name, void (*describe)(TypeBuilder<T>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        info->create = [] {
            auto c = std::make_shared<T>();
            c->setHooks(hooksOf<T>());
            return std::static_pointer_cast<Component>(c);
        };
        info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        TypeInfo* raw = info.get();
        pending_.push_back([raw, describe] { TypeBuilder<T> b(*raw); describe(b); });
        insert(std::move(info));
        return true;
    }

    template <class R>
    bool addRecord(std::string name, void (*describe)(RecordBuilder<R>&)) {
        auto info = std::make_unique<RecordInfo>();
        info->name = std::move(name);
        info->type = typeid(R);
        RecordInfo* raw = info.get();
        pending_.push_back([raw, describe] { RecordBuilder<R> b(*raw); describe(b); });
        insertRecord(std::move(info));
        return true;
    }

    // Registered types in name order.
    std::vector<const TypeInfo*> types();
    const TypeInfo* find(std::string_view name);
    const TypeInfo* find(std::type_index type);
    template <class T>
    const TypeInfo* find() { return find(std::type_index(typeid(T))); }
    // The registered type of a live component (its most derived registered class).
    const TypeInfo* typeOf(const Component& c);

    std::vector<const RecordInfo*> records();
    const RecordInfo* findRecord(std::string_view name);
    const RecordInfo* findRecord(std::type_index type);

private:
    void insert(std::unique_ptr<TypeInfo> info);
    void insertRecord(std::unique_ptr<RecordInfo> info);
    void describeAll();

    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::map<std::string, std::unique_ptr<RecordInfo>, std::less<>> recordsByName_;
    std::map<std::type_index, RecordInfo*> recordsByType_;
    std::vector<std::function<void()>> pending_;
};

// The registered name of T; "?" for unregistered types.
template <class T>
std::string typeNameOf() {
    const TypeInfo* t = Registry::instance().find<T>();
    return t ? t->name : std::string("?");
}

}  // namespace engine

#define LONGSHOT_REGISTER_COMPONENT(T)                                                         \
    static void longshotDescribe_##T(::engine::TypeBuilder<T>& type);                          \
    [[maybe_unused]] static const bool longshotRegistered_##T =                                \
        ::engine::Registry::instance().add<T>(#T, &longshotDescribe_##T);                      \
    static void longshotDescribe_##T([[maybe_unused]] ::engine::TypeBuilder<T>& type)

#define LONGSHOT_REGISTER_RECORD(T)                                                            \
    static void longshotDescribeRecord_##T(::engine::RecordBuilder<T>& type);                  \
    [[maybe_unused]] static const bool longshotRecordRegistered_##T =                          \
        ::engine::Registry::instance().addRecord<T>(#T, &longshotDescribeRecord_##T);          \
    static void longshotDescribeRecord_##T([[maybe_unused]] ::engine::RecordBuilder<T>& type)
