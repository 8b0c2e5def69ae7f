#pragma once
// A model from a glTF 2.0 file (.glb or .gltf): meshes with their materials
// and pictures, the node tree, skins and animation clips, in the engine's
// axes (glTF's right-handed axes mirrored in X: +X right, +Y up, +Z forward).
//   auto model = loadModel("content/models/characters/Rifleman.glb", "models/characters/Rifleman");
//   buildModel(*model, enemy, scene);   // the node tree as children of `enemy`
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/render/material.h"
#include "engine/geometry/mesh.h"
#include "engine/render/skin.h"
#include "engine/scene/asset.h"

namespace engine {

class GameObject;
class Scene;

struct ModelNode {
    std::string name;
    int parent = -1;  // index of the parent node; -1 for a root
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
    int mesh = -1;  // index into Model::meshes
    int skin = -1;  // index into Model::skins
};

class Model : public Asset {
public:
    static constexpr const char* kKind = "Model";

    std::vector<ModelNode> nodes;  // parents before their children
    std::vector<std::shared_ptr<const Mesh>> meshes;
    // One list per mesh: the materials of its submeshes.
    std::vector<std::vector<AssetRef<Material>>> meshMaterials;
    std::vector<std::shared_ptr<const Skin>> skins;
    std::vector<std::vector<int>> skinJoints;  // per skin: the node of each joint
    std::vector<std::shared_ptr<const AnimationClip>> clips;

    // The node named so, or -1.
    int node(const std::string& name) const;
    const AnimationClip* clip(const std::string& name) const;
};

// A model file that cannot be read; the message says what is wrong.
struct ModelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A model picture's pixels, RGBA rows from the top (width x height x 4
// bytes); empty when the picture came from no model or its bytes do not decode.
std::vector<unsigned char> decodeModelPicture(const Picture& picture);

// Reads a .glb or .gltf file; `name` becomes the asset's name (and prefixes
// its clips', meshes' and materials' names). Pictures it names by a relative
// URI are read from its folder (and named by their path beside `name`).
// A file is parsed once per process: while it and its pictures read the same
// bytes, every load under the same name gives the same model. Throws ModelError.
std::shared_ptr<const Model> loadModel(const std::filesystem::path& file, const std::string& name);
// Forgets the models read from files, so the next load parses again (to
// measure a load as the first of a process).
void forgetLoadedModels();
// The same from bytes in memory (a .glb when they start with "glTF", else
// .gltf JSON), which must carry their pictures inside.
std::shared_ptr<Model> loadModelFromMemory(const std::string& bytes, const std::string& name);

// Builds the node tree as template children of `root` (names as the nodes;
// a lone bare root node is `root` itself),
// a MeshRenderer on every node with a mesh (skinned ones bound to their
// bones) and a Skeleton on `root` naming the nodes and the clips. Returns the
// objects in node order.
std::vector<GameObject*> buildModel(const Model& model, GameObject& root, Scene& scene);

}  // namespace engine
