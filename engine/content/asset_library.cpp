/*
 * Resolves asset names to shared objects. load() looks in the cache, then the built-ins, then for
 * a model file, then reads the .json, whose "kind" selects a reader from AssetKinds. The reader
 * pulls typed values out of AssetSource, and a reference met there goes through AssetRefs back
 * into load(), so referenced assets finish before the one naming them. Readers signal bad data as
 * a ValueError with a pointer into the body, which load() turns into a LoadError with a file and,
 * where a key is known, a line.
 */
#include "engine/content/asset_library.h"

#include <algorithm>

#include "engine/content/source_files.h"
#include "engine/model/model.h"
#include "engine/scene/resources.h"

namespace engine::content {

namespace {

// Inside an asset file only other assets can be named.
class AssetRefs : public References {
public:
    explicit AssetRefs(AssetLibrary& lib) : lib_(lib) {}
    Value object(const std::string& name, const FieldType&) override {
        throw ValueError("an asset cannot refer to the scene object '" + name + "'");
    }
    Value asset(const std::string& name, const FieldType& type) override {
        std::shared_ptr<const Asset> a;
        try {
            a = lib_.load(name);
        } catch (const LoadError& e) {
            // Only a missing file is reworded, so the problem lands on the reference. If A names B
            // and B names a missing C, B fails with "no asset 'C'", and that error passes through
            // here unchanged while A loads, still pointing at B's file.
            if (e.problem().message != "file not found") throw;
            throw ValueError("no asset '" + name + "'");
        }
        std::string kind = lib_.kindOf(*a);
        if (kind != type.refType) throw ValueError("asset '" + name + "' is a " + kind + ", not a " + type.refType);
        return AssetValue{a};
    }
    json nameOf(const Value&) override { return nullptr; }

private:
    AssetLibrary& lib_;
};

}  // namespace

Value AssetSource::get(const std::string& key, const FieldType& type) const {
    // An empty Value means the key is absent; a value of the wrong form throws instead.
    if (!body.contains(key)) return Value();
    AssetRefs refs(library);
    try {
        return valueFromJson(body[key], type, refs);
    } catch (ValueError& e) {
        // Puts the key before the inner pointer: "/3" under "vertices" becomes "/vertices/3". The
        // catch is by non-const reference so that the bare throw sends on the changed error.
        e.pointer = "/" + key + e.pointer;
        throw;
    }
}

float AssetSource::number(const std::string& key, float otherwise) const {
    // has() must come first here and in the shorthands below: get() returns an empty Value for a
    // missing key, which leaves nothing to dereference.
    return has(key) ? *get(key, FieldType::Kind::Float).as<float>() : otherwise;
}
int AssetSource::integer(const std::string& key, int otherwise) const {
    return has(key) ? *get(key, FieldType::Kind::Int).as<int>() : otherwise;
}
bool AssetSource::flag(const std::string& key, bool otherwise) const {
    return has(key) ? *get(key, FieldType::Kind::Bool).as<bool>() : otherwise;
}
std::string AssetSource::text(const std::string& key, const std::string& otherwise) const {
    return has(key) ? *get(key, FieldType::Kind::String).as<std::string>() : otherwise;
}
Color AssetSource::color(const std::string& key, Color otherwise) const {
    return has(key) ? *get(key, FieldType::Kind::Color).as<Color>() : otherwise;
}
Vec3 AssetSource::vec3(const std::string& key, Vec3 otherwise) const {
    return has(key) ? *get(key, FieldType::Kind::Vec3).as<Vec3>() : otherwise;
}
void AssetSource::fail(const std::string& key, const std::string& message) const { throw ValueError(message, "/" + key); }

// Never destroyed, like the component registry it sits beside.
AssetKinds& AssetKinds::instance() {
    // Made at the first call, so static initialisers in other files can register before main in
    // whatever order they run.
    static AssetKinds* k = new AssetKinds;
    return *k;
}

// Adding a kind again replaces its reader.
void AssetKinds::add(std::string kind, AssetReader reader) { readers_[std::move(kind)] = std::move(reader); }

void AssetKinds::addBuiltin(std::string name, std::string kind, std::function<std::shared_ptr<const Asset>()> make) {
    builtins_[std::move(name)] = {std::move(kind), std::move(make)};
}

const AssetReader* AssetKinds::reader(const std::string& kind) const {
    auto it = readers_.find(kind);
    return it == readers_.end() ? nullptr : &it->second;
}

// Runs make() at each call; sharing one object per name is left to load()'s cache. `kind` may be
// null, and is left untouched when the name is unknown.
std::shared_ptr<const Asset> AssetKinds::builtin(const std::string& name, std::string* kind) const {
    auto it = builtins_.find(name);
    if (it == builtins_.end()) return nullptr;
    if (kind) *kind = it->second.kind;
    return it->second.make();
}

std::vector<std::string> AssetKinds::kinds() const {
    std::vector<std::string> out;
    for (auto& [k, _] : readers_) out.push_back(k);
    return out;
}

std::string AssetLibrary::kindOf(const Asset& a) const {
    auto it = kinds_.find(&a);
    // An asset this library did not load has an empty kind.
    return it == kinds_.end() ? std::string() : it->second;
}

std::shared_ptr<const Asset> AssetLibrary::load(const std::string& name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    // Always throws, and the code after each call counts on it: past the checks below, `m` and
    // `reader` are not null.
    auto fail = [&](std::string file, std::string pointer, int line, std::string message) {
        Problem p;
        p.file = std::move(file);
        p.pointer = std::move(pointer);
        p.line = line;
        p.message = std::move(message);
        throw LoadError(std::move(p));
    };
    std::string builtinKind;
    // Built-ins come before any file, so a content file with the same name is not read.
    if (auto b = AssetKinds::instance().builtin(name, &builtinKind)) {
        cache_[name] = b;
        kinds_[b.get()] = builtinKind;
        return b;
    }
    if (!Resources::isSafeName(name)) fail(name, "", 0, "asset name leaves the content folder");
    // A name stays in loading_ while its reader runs. If A names B and B names A, the second load
    // of A finds itself there and fails instead of recursing without end.
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end())
        fail(name + ".json", "", 0, "asset refers to itself through its references");

    for (const char* extension : {".glb", ".gltf"}) {
        std::filesystem::path model = root_ / (name + extension);
        // A .json of the same name wins over both model files, and .glb wins over .gltf.
        if (std::filesystem::exists(root_ / (name + ".json")) || !std::filesystem::is_regular_file(model)) continue;
        std::shared_ptr<const Model> m;
        try {
            m = loadModel(model, name);
        } catch (const ModelError& e) {
            fail(name + extension, "", 0, e.what());
        }
        kinds_[m.get()] = Model::kKind;
        cache_[name] = m;
        return m;
    }
    auto file = readSource(root_, name + ".json");
    const json& doc = file->doc;
    if (!doc.is_object() || !doc.contains("kind") || !doc["kind"].is_string())
        fail(file->name, "/kind", 1, "an asset file needs a string \"kind\"");
    std::string kind = doc["kind"].get<std::string>();
    const AssetReader* reader = AssetKinds::instance().reader(kind);
    if (!reader) {
        std::string known;
        for (auto& k : AssetKinds::instance().kinds()) known += (known.empty() ? "" : ", ") + k;
        fail(file->name, "/kind", file->lineOfKey("kind", 0), "unknown asset kind '" + kind + "' (known: " + known + ")");
    }
    // Each way out of the reader below must pop this name again, or a later load of it would be
    // reported as a cycle.
    loading_.push_back(name);
    std::shared_ptr<Asset> asset;
    try {
        asset = (*reader)(AssetSource{doc, *this, name});
    } catch (const ValueError& e) {
        loading_.pop_back();
        // Takes the top-level key for the line lookup: "/states/2/name" gives "states". In
        // "/tempo" no second slash is found, and the huge count makes substr run to the end.
        std::string key = e.pointer.size() > 1 ? e.pointer.substr(1, e.pointer.find('/', 1) - 1) : "";
        fail(file->name, e.pointer, key.empty() ? 0 : file->lineOfKey(key, 0), e.what());
    } catch (...) {
        loading_.pop_back();
        throw;
    }
    loading_.pop_back();
    asset->setName(name);
    // Recorded only after the reader succeeds, so a failed asset is read afresh at the next load.
    kinds_[asset.get()] = kind;
    cache_[name] = asset;
    return asset;
}

}  // namespace engine::content
