#pragma once
// The components a system drives, in the order they joined (the render list's
// meshes, the animators). Joining and leaving cost the same however many are
// listed, as a level start enables thousands: an entry counts while it is its
// component's latest, and the others are dropped when the list is read.
// Entries are weak, so a component destroyed without leaving drops out too.
//   roster.add(c);  roster.remove(c);  for (T* c : roster.members()) ...
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

template <class T>
class Roster {
public:
    // Joining again moves it to the end, as enabling it again would.
    void add(T& c) {
        latest_[&c] = ++serials_;
        entries_.push_back({c.weak_from_this(), &c, serials_});
    }
    void remove(T& c) { latest_.erase(&c); }
    void clear() {
        entries_.clear();
        latest_.clear();
    }

    // The members now, in order; valid until the next add or remove.
    const std::vector<T*>& members() {
        live_.clear();
        std::erase_if(entries_, [this](const Entry& e) {
            auto it = e.component.expired() ? latest_.end() : latest_.find(e.raw);
            if (it == latest_.end() || it->second != e.serial) return true;
            live_.push_back(e.raw);
            return false;
        });
        // A member destroyed without leaving leaves its serial behind.
        if (latest_.size() > live_.size()) {
            latest_.clear();
            for (size_t i = 0; i < live_.size(); ++i) latest_[live_[i]] = entries_[i].serial;
        }
        return live_;
    }

private:
    struct Entry {
        std::weak_ptr<Component> component;
        T* raw;
        uint64_t serial;
    };
    std::vector<Entry> entries_;
    std::unordered_map<const T*, uint64_t> latest_;
    uint64_t serials_ = 0;
    std::vector<T*> live_;
};

}  // namespace engine
