/*
 * Converts component fields between their C++ types and the registry's Value, chosen at compile
 * time by the field's type. Each FieldTraits specialisation describes its type with type(), reads
 * a field with toValue and writes one with fromValue, which throws through throwWrongValue when
 * the value does not fit. Reference types, and sequences of them, also have copyRemapped, which
 * spawning needs so that a copied subtree points into itself and not back at its template. Lists
 * and vectors build on the traits of their element, so they nest.
 */
#pragma once
// How each C++ field type maps to a registry FieldType and to Values.
// Supported: bool, int, float, std::string, Vec2, Vec3, Quat, Color, enums with
// names, Ref<GameObject>, Ref<Transform>, Ref<component>, AssetRef<asset>,
// registered records (engine::Record), List<...> and std::vector<...> of any of these.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/scene/record.h"
#include "engine/scene/ref.h"
#include "engine/scene/value.h"

namespace engine {

struct TypeInfo;

// Names for an enum used as a field, in value order:
//   template <> struct EnumNames<FogMode> { static std::vector<std::string> get() { return {...}; } };
template <class E>
struct EnumNames;

namespace detail {
// Must not return: callers go on to use a pointer that is null in the failing case.
[[noreturn]] void throwWrongValue(const char* expected);
std::string componentTypeName(std::type_index t);
// First component on the object for which pred is true, or null.
std::shared_ptr<Component> firstComponent(GameObject& o, bool (*pred)(const Component&));
// Returns an owning pointer, so the object cannot go away while the caller reads from it.
std::shared_ptr<GameObject> objectOfComponent(Component& c);
template <class T>
bool isComponentOf(const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }
// Records go through the registry: their fields are known only once registered.
std::string recordTypeName(std::type_index t);
// Type-erased: the pointer must be to a record of exactly the type named by the index, as nothing
// here can check it.
Value recordToValue(std::type_index t, const void* record);
void recordFromValue(std::type_index t, const Value& v, void* record);
// Copies a record field by field when none of its fields may hold a
// reference; false (nothing copied) otherwise.
bool copyPlainRecord(std::type_index t, const void* from, void* to);
// While a subtree is being copied (Scene::spawn): the copy of an object or
// component of it, or the target itself when it lies outside.
GameObject* copyOrSelf(GameObject* o);
Component* copyOrSelf(Component* c);
}  // namespace detail

int argInt(const Value& v);
float argFloat(const Value& v);
bool argBool(const Value& v);
std::string argString(const Value& v);

// The second parameter is the slot for enable_if, which lets one specialisation cover a whole
// family, such as all enums or all components. A type that matches none is left incomplete and
// fails to compile as a field.
template <class M, class = void>
struct FieldTraits;

// A field type that holds no reference to a scene object or component, so a
// copy of it is the same value in any scene. Lists are not: they are shared
// by reference.
template <class M>
struct PlainField
    : std::bool_constant<std::is_arithmetic_v<M> || std::is_enum_v<M> || std::is_same_v<M, std::string> ||
                         std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3> || std::is_same_v<M, Quat> ||
                         std::is_same_v<M, Color>> {};
// Assets are immutable and belong to no scene, so sharing the pointer is as good as copying.
template <class T>
struct PlainField<AssetRef<T>> : std::true_type {};
// As plain as its element: a vector of ints is plain, a vector of Ref or of List is not.
template <class E>
struct PlainField<std::vector<E>> : PlainField<E> {};

// The reading half for types that a Value holds directly; the derived traits add type() and
// fromValue.
template <class P>
struct PlainFieldTraits {
    static Value toValue(const P& x) { return Value(x); }
};

template <>
struct FieldTraits<bool> : PlainFieldTraits<bool> {
    static FieldType type() { return {FieldType::Kind::Bool}; }
    static void fromValue(const Value& v, bool& out) { out = argBool(v); }
};
template <>
struct FieldTraits<int> : PlainFieldTraits<int> {
    static FieldType type() { return {FieldType::Kind::Int}; }
    static void fromValue(const Value& v, int& out) { out = argInt(v); }
};
template <>
struct FieldTraits<float> : PlainFieldTraits<float> {
    static FieldType type() { return {FieldType::Kind::Float}; }
    static void fromValue(const Value& v, float& out) { out = argFloat(v); }
};
template <>
struct FieldTraits<std::string> : PlainFieldTraits<std::string> {
    static FieldType type() { return {FieldType::Kind::String}; }
    static void fromValue(const Value& v, std::string& out) { out = argString(v); }
};

// For types that are taken as they are: a value of another kind is refused, not converted. Name
// completes the error message.
template <class P, FieldType::Kind K, const char* Name>
struct StructFieldTraits : PlainFieldTraits<P> {
    static FieldType type() { return {K}; }
    static void fromValue(const Value& v, P& out) {
        if (auto p = v.as<P>()) out = *p;
        else detail::throwWrongValue(Name);
    }
};
// Named arrays, because a string literal cannot be a template argument.
inline constexpr char kVec2Name[] = "a 2-vector";
inline constexpr char kVec3Name[] = "a 3-vector";
inline constexpr char kQuatName[] = "a rotation";
inline constexpr char kColorName[] = "a colour";
template <>
struct FieldTraits<Vec2> : StructFieldTraits<Vec2, FieldType::Kind::Vec2, kVec2Name> {};
template <>
struct FieldTraits<Vec3> : StructFieldTraits<Vec3, FieldType::Kind::Vec3, kVec3Name> {};
template <>
struct FieldTraits<Quat> : StructFieldTraits<Quat, FieldType::Kind::Quat, kQuatName> {};
template <>
struct FieldTraits<Color> : StructFieldTraits<Color, FieldType::Kind::Color, kColorName> {};

// An enum travels as its int, and its names are found by position. The enumerators must therefore
// run from 0 without gaps, in the order of EnumNames.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static FieldType type() {
        FieldType t{FieldType::Kind::Enum};
        t.enumNames = EnumNames<E>::get();
        return t;
    }
    static Value toValue(const E& x) { return Value(int(x)); }
    static void fromValue(const Value& v, E& out) {
        int i = argInt(v);
        // With three names, 0 to 2 pass and -1 or 3 throws, before the cast could make an
        // enumerator that does not exist.
        if (i < 0 || i >= int(EnumNames<E>::get().size())) detail::throwWrongValue("a known enum value");
        out = E(i);
    }
};

template <>
struct FieldTraits<Ref<GameObject>> {
    static FieldType type() { return {FieldType::Kind::Object}; }
    // The Value holds the object weakly, so keeping a Value does not keep its object alive.
    static Value toValue(const Ref<GameObject>& r) {
        GameObject* o = r.get();
        return o ? Value(ObjectValue{detail::weakObject(*o)}) : Value();
    }
    static void fromValue(const Value& v, Ref<GameObject>& out) {
        if (v.isNull()) { out = nullptr; return; }
        // If the target is gone by now, lock gives null and the field is cleared instead of
        // throwing.
        if (auto p = v.as<ObjectValue>()) { out = p->target.lock().get(); return; }
        detail::throwWrongValue("an object reference");
    }
    // As spawning copies it: a target inside the copied subtree becomes its copy.
    static void copyRemapped(const Ref<GameObject>& from, Ref<GameObject>& to) {
        GameObject* o = from.get();
        // A target outside the copied subtree comes back unchanged, so the copy shares it with the
        // template.
        to = o ? detail::copyOrSelf(o) : nullptr;
    }
};

// A transform has no value kind of its own: it is stored as a reference to its object, and turned
// back into a transform on the way in.
template <>
struct FieldTraits<Ref<Transform>> {
    static FieldType type() { return {FieldType::Kind::Transform}; }
    static Value toValue(const Ref<Transform>& r) {
        GameObject* o = r.object();
        // Both tests matter: the object is what gets stored, and the reference itself must still
        // count as set.
        return o && r ? Value(ObjectValue{detail::weakObject(*o)}) : Value();
    }
    static void fromValue(const Value& v, Ref<Transform>& out) {
        if (v.isNull()) { out = nullptr; return; }
        if (auto p = v.as<ObjectValue>()) { out = Ref<Transform>(p->target.lock().get()); return; }
        // Any component will do here, since it leads to its object and so to that object's
        // transform. An expired one clears the field.
        if (auto p = v.as<ComponentValue>()) {
            auto c = p->target.lock();
            out = c ? Ref<Transform>(detail::objectOfComponent(*c).get()) : Ref<Transform>();
            return;
        }
        detail::throwWrongValue("a transform reference");
    }
    // It is the object that gets mapped; the new reference then names the transform of the copied
    // object.
    static void copyRemapped(const Ref<Transform>& from, Ref<Transform>& to) {
        GameObject* o = from.object();
        to = o ? Ref<Transform>(detail::copyOrSelf(o)) : Ref<Transform>();
    }
};

template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static FieldType type() {
        FieldType t{FieldType::Kind::Component};
        t.refType = detail::componentTypeName(typeid(T));
        // Carries the C++ type check into the type-erased FieldType, where T is no longer known.
        t.accepts = &detail::isComponentOf<T>;
        return t;
    }
    static Value toValue(const Ref<T>& r) {
        T* c = r.get();
        return c ? Value(ComponentValue{detail::weakComponent(*c)}) : Value();
    }
    static void fromValue(const Value& v, Ref<T>& out) {
        if (v.isNull()) { out = nullptr; return; }
        std::shared_ptr<Component> c;
        if (auto p = v.as<ComponentValue>()) c = p->target.lock();
        else if (auto p = v.as<ObjectValue>()) {
            // Given an object, the field takes its first component that is a T. An object without
            // one gives null, not an error.
            if (auto o = p->target.lock())
                c = detail::firstComponent(*o, &detail::isComponentOf<T>);
        } else detail::throwWrongValue("a component reference");
        // Reached with a wrong type only through a ComponentValue, as the search above already
        // filters by T. It throws before out is touched, so the old reference stays.
        if (c && !dynamic_cast<T*>(c.get())) detail::throwWrongValue("a component of the field's type");
        out = c ? static_cast<T*>(c.get()) : nullptr;
    }
    static void copyRemapped(const Ref<T>& from, Ref<T>& to) {
        T* c = from.get();
        Component* mapped = c ? detail::copyOrSelf(c) : nullptr;
        // Unchanged means that the target lies outside the subtree, or that the reference is null;
        // both are passed on as they are.
        if (mapped == c) { to = c; return; }
        // The mapping returns a plain Component, so its type is checked again before it goes into
        // a typed field.
        T* copy = dynamic_cast<T*>(mapped);
        if (!copy) detail::throwWrongValue("a component of the field's type");
        to = copy;
    }
};

template <class T>
struct FieldTraits<AssetRef<T>> {
    static FieldType type() {
        FieldType t{FieldType::Kind::Asset};
        t.refType = T::kKind;
        return t;
    }
    static Value toValue(const AssetRef<T>& a) { return a ? Value(AssetValue{a}) : Value(); }
    static void fromValue(const Value& v, AssetRef<T>& out) {
        if (v.isNull()) { out = nullptr; return; }
        auto p = v.as<AssetValue>();
        if (!p) detail::throwWrongValue("an asset reference");
        auto a = std::dynamic_pointer_cast<const T>(p->target);
        // The cast gives null both for an empty target and for one of another class. Only the
        // second is an error; an empty target clears the field.
        if (p->target && !a) detail::throwWrongValue(T::kKind);
        out = a;
    }
};

template <class R>
struct FieldTraits<R, std::enable_if_t<std::is_base_of_v<Record, R>>> {
    static FieldType type() {
        FieldType t{FieldType::Kind::Record};
        t.refType = detail::recordTypeName(typeid(R));
        return t;
    }
    static Value toValue(const R& r) { return detail::recordToValue(typeid(R), &r); }
    // Fields missing from the value keep the record's defaults.
    static void fromValue(const Value& v, R& out) {
        // Built apart and moved in at the end: a conversion that throws leaves out as it was, and
        // nothing of its old contents mixes with the new values.
        R fresh{};
        detail::recordFromValue(typeid(R), v, &fresh);
        out = std::move(fresh);
    }
};

// What lists and vectors share. Seq is the container and E its element, whose own traits do the
// work for each entry.
template <class Seq, class E>
struct SequenceFieldTraits {
    static FieldType type() {
        FieldType t{FieldType::Kind::List};
        // Held by pointer because a FieldType cannot contain itself by value; a list of lists
        // becomes a chain of them.
        t.element = std::make_shared<FieldType>(FieldTraits<E>::type());
        return t;
    }
    static Value toValue(const Seq& s) {
        ValueList out;
        for (const E& e : s) out.push_back(FieldTraits<E>::toValue(e));
        return Value(std::move(out));
    }
    static std::vector<E> elements(const Value& v) {
        auto p = v.as<ValueList>();
        if (!p) {
            // Null reads as an empty list; any other value that is not a list is refused.
            if (v.isNull()) return {};
            detail::throwWrongValue("a list");
        }
        std::vector<E> out(p->size());
        // One bad entry throws and drops the whole vector, so a caller that assigns the result
        // never ends up with half a list.
        for (size_t i = 0; i < p->size(); ++i) FieldTraits<E>::fromValue((*p)[i], out[i]);
        return out;
    }
    // Entry by entry, for entries that are references (see FieldTraits<Ref<...>>).
    static void copyRemappedInto(const Seq& from, std::vector<E>& to)
        requires requires(const E& a, E& b) { FieldTraits<E>::copyRemapped(a, b); }
    {
        // Sized first, so that each entry is written in place and what was in the target beyond
        // the new size is gone.
        to.resize(from.size());
        size_t i = 0;
        for (const E& e : from) FieldTraits<E>::copyRemapped(e, to[i++]);
    }
    static void setEntry(Seq& s, size_t i, const Value& v) {
        // For a list of 3, indices 0 to 2 are valid and 3 throws: this replaces an entry and never
        // appends.
        if (i >= s.size()) throw std::out_of_range("index " + std::to_string(i) + " outside a list of " + std::to_string(s.size()));
        // Converted before it is stored, so a value that does not fit leaves the old entry in
        // place.
        E fresh{};
        FieldTraits<E>::fromValue(v, fresh);
        s[i] = std::move(fresh);
    }
};

template <class E>
struct FieldTraits<List<E>> : SequenceFieldTraits<List<E>, E> {
    // A fresh list object: copies of a template get lists of their own.
    static void fromValue(const Value& v, List<E>& out) { out = List<E>(SequenceFieldTraits<List<E>, E>::elements(v)); }
    // Exists only when the element can be remapped itself, so a list of references has it, as does
    // a list of such lists, and a list of ints does not.
    static void copyRemapped(const List<E>& from, List<E>& to)
        requires requires(const E& a, E& b) { FieldTraits<E>::copyRemapped(a, b); }
    {
        std::vector<E> entries;
        SequenceFieldTraits<List<E>, E>::copyRemappedInto(from, entries);
        // Assigns a new list, never writing through the one that the target may still share with
        // the template.
        to = List<E>(std::move(entries));
    }
};
template <class E>
struct FieldTraits<std::vector<E>> : SequenceFieldTraits<std::vector<E>, E> {
    static void fromValue(const Value& v, std::vector<E>& out) { out = SequenceFieldTraits<std::vector<E>, E>::elements(v); }
    static void copyRemapped(const std::vector<E>& from, std::vector<E>& to)
        requires requires(const E& a, E& b) { FieldTraits<E>::copyRemapped(a, b); }
    {
        // A vector owns its entries, so it can be filled directly where a List needs a new one.
        SequenceFieldTraits<std::vector<E>, E>::copyRemappedInto(from, to);
    }
};

}  // namespace engine
