#pragma once
// References between scene objects and components. A reference is empty when
// unset or when its target has been destroyed; using an empty one throws
// MissingReference, which the engine catches at the callback boundary.
#include <concepts>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class GameObject;
class Component;
class Transform;

struct MissingReference : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace detail {
[[noreturn]] void throwMissing(const char* what);
std::weak_ptr<GameObject> weakObjectOf(const Component& c);
std::weak_ptr<Component> weakComponent(const Component& c);
std::weak_ptr<GameObject> weakObject(const GameObject& o);
Transform* transformOf(GameObject& o);
}  // namespace detail

// Reference to a component of type T (or to a GameObject, or to an object's Transform).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }

    void reset(T* target = nullptr) {
        raw_ = target;
        if (!target) { ptr_.reset(); return; }
        if constexpr (std::is_same_v<T, GameObject>) ptr_ = detail::weakObject(*target);
        else ptr_ = detail::weakComponent(*target);
    }

    // The scene lives on one thread: while the weak pointer has not expired
    // the target is alive, and reading it needs no lock (a lock is two atomic
    // counts, paid by every reference read of every frame).
    T* get() const { return ptr_.expired() ? nullptr : raw_; }
    explicit operator bool() const { return get() != nullptr; }
    T& operator*() const { return *checked(); }
    T* operator->() const { return checked(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

private:
    using Base = std::conditional_t<std::is_same_v<T, GameObject>, GameObject, Component>;
    T* checked() const {
        T* p = get();
        if (!p) detail::throwMissing(typeid(T).name());
        return p;
    }
    std::weak_ptr<Base> ptr_;
    T* raw_ = nullptr;
};

// A transform is reached through its scene object, so a reference to one reads
// empty as soon as the object is destroyed.
template <>
class Ref<Transform> {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(Transform* t);
    Ref(Transform& t) : Ref(&t) {}
    Ref(GameObject* o) {
        if (o) obj_ = detail::weakObject(*o);
        raw_ = o;
    }

    Transform* get() const { return obj_.expired() ? nullptr : detail::transformOf(*raw_); }
    GameObject* object() const { return obj_.expired() ? nullptr : raw_; }
    explicit operator bool() const { return get() != nullptr; }
    Transform& operator*() const { return *checked(); }
    Transform* operator->() const { return checked(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }

private:
    Transform* checked() const {
        Transform* p = get();
        if (!p) detail::throwMissing("Transform");
        return p;
    }
    std::weak_ptr<GameObject> obj_;
    GameObject* raw_ = nullptr;
};

// A list with reference semantics: copies share one list object, so two fields
// can name the same list, as the game's registries need. Indexing outside the
// list throws std::out_of_range.
template <class T>
class List {
public:
    List() : items_(std::make_shared<std::vector<T>>()) {}
    List(std::initializer_list<T> init) : items_(std::make_shared<std::vector<T>>(init)) {}
    explicit List(std::vector<T> v) : items_(std::make_shared<std::vector<T>>(std::move(v))) {}

    size_t size() const { return items_->size(); }
    int count() const { return int(items_->size()); }
    bool empty() const { return items_->empty(); }
    // Any integer index: a negative one is reported as it was given.
    template <std::integral I>
    T& operator[](I i) { return at(i); }
    template <std::integral I>
    const T& operator[](I i) const { return at(i); }
    template <std::integral I>
    T& at(I i) {
        if (std::cmp_less(i, 0) || std::cmp_greater_equal(i, items_->size()))
            throw std::out_of_range("index " + std::to_string(i) + " outside a list of " + std::to_string(items_->size()));
        return (*items_)[size_t(i)];
    }
    template <std::integral I>
    const T& at(I i) const { return const_cast<List*>(this)->at(i); }
    void push_back(T v) { items_->push_back(std::move(v)); }
    void add(T v) { push_back(std::move(v)); }
    void clear() { items_->clear(); }
    // Removes the first element equal to v; true when one was removed.
    bool remove(const T& v) {
        for (auto it = items_->begin(); it != items_->end(); ++it)
            if (*it == v) { items_->erase(it); return true; }
        return false;
    }
    template <std::integral I>
    void removeAt(I i) {
        at(i);
        items_->erase(items_->begin() + long(i));
    }
    bool contains(const T& v) const {
        for (auto& x : *items_) if (x == v) return true;
        return false;
    }
    auto begin() { return items_->begin(); }
    auto end() { return items_->end(); }
    auto begin() const { return items_->cbegin(); }
    auto end() const { return items_->cend(); }
    std::vector<T>& vector() { return *items_; }
    const std::vector<T>& vector() const { return *items_; }
    // True when both name the same list object.
    bool sameList(const List& o) const { return items_ == o.items_; }

private:
    std::shared_ptr<std::vector<T>> items_;
};

}  // namespace engine
