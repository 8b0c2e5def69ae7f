// The JSON form of a ragdoll (kind "Ragdoll"), as art/characters writes it:
//   {"kind": "Ragdoll", "model": "...", "bodies": [{bone, shape, center, mass, size | radius [, axis, height]}],
//    "joints": [{bone, parent, anchor, axis, swing: [a, b], twist: [min, max]}], "follow": {"Hand.L": "LowerArm.L"}}
// Positions and axes are in glTF's axes and turned into the engine's here.
#include <cstring>
#include <set>

#include "engine/content/asset_library.h"
#include "engine/model/model.h"
#include "engine/physics/ragdoll_description.h"

namespace engine::content {

namespace {

// Turns a position or direction from glTF's axes into the engine's by negating x. Sizes, radii and
// heights must not go through it, as they are lengths and have to stay above 0.
Vec3 mirrored(Vec3 v) { return {-v.x, v.y, v.z}; }

Vec2 pair(const AssetSource& s, const std::string& key, Vec2 otherwise) {
    // A missing key keeps the caller's default; a present one must be exactly two numbers.
    if (!s.has(key)) return otherwise;
    const json& v = s.body[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) s.fail(key, "expected [a, b] in degrees");
    return {v[0].get<float>(), v[1].get<float>()};
}

// Calls read for each element of an optional array, wrapped as a source of its own that shares the
// library and asset name. A ValueError from an element gets its place put in front, so "/mass" in
// the second body becomes "/bodies/1/mass".
template <class F>
void eachOf(const AssetSource& s, const std::string& key, F&& read) {
    if (!s.has(key)) return;
    if (!s.body[key].is_array()) s.fail(key, "expected an array");
    for (size_t i = 0; i < s.body[key].size(); ++i) {
        AssetSource item{s.body[key][i], s.library, s.name};
        try {
            if (!item.body.is_object()) throw ValueError("expected an object");
            read(item);
        } catch (ValueError& e) {
            e.pointer = "/" + key + "/" + std::to_string(i) + e.pointer;
            throw;
        }
    }
}

std::shared_ptr<Asset> readRagdoll(const AssetSource& s) {
    auto r = std::make_shared<RagdollDescription>();
    r->model = s.text("model");
    // Filled while the bodies are read and then used to check the joints and "follow", so the
    // bodies must be read first.
    std::set<std::string> bones;
    eachOf(s, "bodies", [&](const AssetSource& b) {
        RagdollBody body;
        body.bone = b.text("bone");
        if (body.bone.empty()) b.fail("bone", "a body names its bone");
        // A bone carries at most one body, because joints and "follow" refer to a body by its
        // bone's name alone.
        if (!bones.insert(body.bone).second) b.fail("bone", "a second body on bone '" + body.bone + "'");
        std::string shape = b.text("shape", "capsule");
        if (shape == "box" || shape == "Box") body.shape = RagdollBody::Shape::Box;
        else if (shape == "sphere" || shape == "Sphere") body.shape = RagdollBody::Shape::Sphere;
        else if (shape == "capsule" || shape == "Capsule") body.shape = RagdollBody::Shape::Capsule;
        else b.fail("shape", "unknown shape '" + shape + "' (box, capsule, sphere)");
        body.center = mirrored(b.vec3("center", {}));
        body.axis = mirrored(b.vec3("axis", body.axis)).normalized();
        body.size = b.vec3("size", body.size);
        body.radius = b.number("radius", body.radius);
        body.height = b.number("height", body.height);
        body.mass = b.number("mass", body.mass);
        if (body.mass <= 0) b.fail("mass", "a body's mass is above 0 kg");
        // Every dimension is checked whatever the shape, so a sphere given a size with a 0 in it
        // is refused too. Dimensions left out keep the defaults of RagdollBody.
        if (body.radius <= 0 || body.height <= 0 || body.size.x <= 0 || body.size.y <= 0 || body.size.z <= 0)
            b.fail(body.shape == RagdollBody::Shape::Box ? "size" : "radius", "a body's dimensions are above 0");
        // Tested after normalizing, so it relies on a vector without direction normalizing to
        // zero.
        if (body.axis == Vec3{}) b.fail("axis", "an axis needs a direction");
        r->bodies.push_back(body);
    });
    eachOf(s, "joints", [&](const AssetSource& j) {
        RagdollJoint joint;
        joint.bone = j.text("bone");
        joint.parent = j.text("parent");
        // Both ends of a joint must have a body; the order of the joints does not matter, since
        // all bodies are known by now.
        if (!bones.count(joint.bone)) j.fail("bone", "no body on bone '" + joint.bone + "'");
        if (!bones.count(joint.parent)) j.fail("parent", "no body on bone '" + joint.parent + "'");
        joint.anchor = mirrored(j.vec3("anchor", {}));
        joint.axis = mirrored(j.vec3("axis", joint.axis)).normalized();
        if (joint.axis == Vec3{}) j.fail("axis", "an axis needs a direction");
        joint.swing = pair(j, "swing", joint.swing);
        joint.twist = pair(j, "twist", joint.twist);
        r->joints.push_back(joint);
    });
    // The bones' rest poses come from the model, which must have every bone named.
    std::string modelName = r->model;
    // The library is asked for the name without its extension: "hero.glb" loads "hero". The
    // description keeps the name as written.
    for (const char* ext : {".glb", ".gltf"})
        if (modelName.size() > std::strlen(ext) && modelName.compare(modelName.size() - std::strlen(ext), std::string::npos, ext) == 0)
            modelName.resize(modelName.size() - std::strlen(ext));
    if (modelName.empty()) s.fail("model", "a ragdoll names its model");
    std::shared_ptr<const Model> model;
    // A model that fails to load is reported at this ragdoll's "model" field, with the model's own
    // message attached. The cast gives null for an asset of another kind, which is refused below.
    try {
        model = std::dynamic_pointer_cast<const Model>(s.library.load(modelName));
    } catch (const LoadError& e) {
        s.fail("model", "model '" + modelName + "': " + e.what());
    }
    if (!model) s.fail("model", "'" + modelName + "' is not a model");
    std::vector<Vec3> positions(model->nodes.size());
    std::vector<Quat> rotations(model->nodes.size());
    // Builds each node's pose in model space from its local one. The parent's entry must be
    // finished by then, so this counts on parents standing before their children in the node list.
    // With an unrotated parent at (0, 1, 0), a child at local (0, 0.5, 0) ends at (0, 1.5, 0).
    for (size_t i = 0; i < model->nodes.size(); ++i) {
        const ModelNode& n = model->nodes[i];
        positions[i] = n.position;
        rotations[i] = n.rotation;
        if (n.parent >= 0) {
            positions[i] = positions[size_t(n.parent)] + rotations[size_t(n.parent)] * n.position;
            rotations[i] = rotations[size_t(n.parent)] * n.rotation;
        }
    }
    for (size_t i = 0; i < r->bodies.size(); ++i) {
        int node = model->node(r->bodies[i].bone);
        // This loop runs outside eachOf, so the pointer has to be spelled out in full.
        if (node < 0) throw ValueError("model '" + modelName + "' has no bone '" + r->bodies[i].bone + "'", "/bodies/" + std::to_string(i) + "/bone");
        r->bodies[i].boneRestPosition = positions[size_t(node)];
        r->bodies[i].boneRestRotation = rotations[size_t(node)];
    }
    if (s.has("follow")) {
        if (!s.body["follow"].is_object()) s.fail("follow", "expected {\"bone\": \"body bone\"}");
        for (auto& [bone, to] : s.body["follow"].items()) {
            // The value must name a bone that has a body; the pairs are kept in the order of the
            // file.
            if (!to.is_string() || !bones.count(to.get<std::string>()))
                throw ValueError("bone '" + bone + "' follows no body", "/follow/" + bone);
            r->follow.emplace_back(bone, to.get<std::string>());
        }
    }
    return r;
}

// Initializing this constant registers the reader as a side effect. readRagdoll is local to this
// file, so the registration is the only way the asset library reaches it.
const bool kRegistered = [] {
    AssetKinds::instance().add(RagdollDescription::kKind, readRagdoll);
    return true;
}();

}  // namespace

}  // namespace engine::content
