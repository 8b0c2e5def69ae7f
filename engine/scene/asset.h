#pragma once
// Assets are shared, immutable data loaded by name from content: clips,
// controllers, materials, pictures. Components refer to them with AssetRef.
#include <memory>
#include <string>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

private:
    std::string name_;
};

// Each asset class names its kind, e.g. `static constexpr const char* kKind = "AudioClip";`.
template <class T>
using AssetRef = std::shared_ptr<const T>;

}  // namespace engine
