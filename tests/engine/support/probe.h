#pragma once
// A small component for engine tests: it records every lifecycle step it sees
// into a shared journal, and offers a few registered operations.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace enginetest {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    bool has(const std::string& s) const {
        for (auto& l : lines) if (l == s) return true;
        return false;
    }
};

class Probe : public engine::Component {
public:
    static inline std::shared_ptr<Journal> journal = std::make_shared<Journal>();

    // Designer fields, so spawning and reflection have something to copy.
    int Count = 0;
    float Speed = 1.5f;
    std::string Label = "probe";
    engine::Ref<engine::GameObject> Target;
    engine::Ref<Probe> Partner;
    engine::List<engine::Ref<engine::GameObject>> Items;

    bool failUpdate = false;

    void onCreate() override { note("onCreate"); }
    void onEnable() override { note("onEnable"); }
    void onDisable() override { note("onDisable"); }
    void onLevelStart() override { note("onLevelStart"); }
    void onTick() override {
        note("onTick");
        if (failUpdate) throw std::runtime_error("boom");
    }
    void onLateTick() override { note("onLateTick"); }
    void onPhysicsTick() override { note("onPhysicsTick"); }
    void onRemove() override { note("onRemove"); }

    void Ping() { note("Ping"); }
    void Add(int n) { Count += n; note("Add " + std::to_string(n)); }
    void UseTarget() { note("UseTarget " + Target->name()); }

    void note(const std::string& what) { journal->add(gameObject().name() + "." + what); }
};

}  // namespace enginetest
