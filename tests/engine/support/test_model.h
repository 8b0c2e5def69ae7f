#pragma once
// A small skinned model written by tinygltf, for tests that need a real
// glTF file: a textured column 2 m tall on two bones, Hips (at the origin)
// and Spine (1 m up), with three clips:
//   Idle  the Spine straight, 1 s
//   Walk  the Spine turning 90 degrees about glTF's +Z over 1 s, linear
//   Fire  the Hips stepping to glTF x = 1 at 0.5 s, step keys, 1 s
// Header only: only tests that include it link tinygltf.
#include <tiny_gltf.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace enginetest {

namespace testmodel {

struct Writer {
    tinygltf::Model m;
    std::vector<unsigned char>& bytes() { return m.buffers[0].data; }

    int add(const void* data, size_t size, int componentType, int type, size_t count, int target = 0) {
        while (bytes().size() % 4) bytes().push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = bytes().size();
        view.byteLength = size;
        view.target = target;
        auto p = static_cast<const unsigned char*>(data);
        bytes().insert(bytes().end(), p, p + size);
        m.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = int(m.bufferViews.size() - 1);
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        m.accessors.push_back(a);
        return int(m.accessors.size() - 1);
    }
    int floats(const std::vector<float>& v, int type, int perElement) {
        int at = add(v.data(), v.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT, type, v.size() / size_t(perElement));
        if (type == TINYGLTF_TYPE_VEC3 || type == TINYGLTF_TYPE_SCALAR) {
            auto& a = m.accessors[size_t(at)];
            a.minValues.assign(size_t(perElement), 1e30);
            a.maxValues.assign(size_t(perElement), -1e30);
            for (size_t i = 0; i < v.size(); ++i) {
                a.minValues[i % size_t(perElement)] = std::min(a.minValues[i % size_t(perElement)], double(v[i]));
                a.maxValues[i % size_t(perElement)] = std::max(a.maxValues[i % size_t(perElement)], double(v[i]));
            }
        }
        return at;
    }
    void clip(const std::string& name, int node, const std::string& path, const std::string& interpolation,
              const std::vector<float>& times, const std::vector<float>& values) {
        tinygltf::Animation a;
        a.name = name;
        tinygltf::AnimationSampler s;
        s.input = floats(times, TINYGLTF_TYPE_SCALAR, 1);
        s.output = floats(values, path == "rotation" ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, path == "rotation" ? 4 : 3);
        s.interpolation = interpolation;
        a.samplers.push_back(s);
        tinygltf::AnimationChannel c;
        c.sampler = 0;
        c.target_node = node;
        c.target_path = path;
        a.channels.push_back(c);
        m.animations.push_back(a);
    }
};

}  // namespace testmodel

// The model's bytes as a .glb; with byteNormals, its normals stored as
// normalised signed bytes (KHR_mesh_quantization), as the level models are;
// baseColor is its material's factor, in linear light as glTF keeps it.
inline std::string twoBoneModelGlb(bool byteNormals = false, std::vector<double> baseColor = {1, 1, 1, 1}) {
    testmodel::Writer w;
    w.m.asset.version = "2.0";
    w.m.buffers.resize(1);
    // Three rings of four corners at y = 0, 1, 2: the bottom ring on Hips, the middle shared, the top on Spine.
    std::vector<float> positions, normals, uvs, weights;
    std::vector<uint16_t> joints;
    const float corners[4][2] = {{0.25f, 0.25f}, {-0.25f, 0.25f}, {-0.25f, -0.25f}, {0.25f, -0.25f}};
    for (int ring = 0; ring < 3; ++ring)
        for (auto& c : corners) {
            positions.insert(positions.end(), {c[0], float(ring), c[1]});
            float len = std::sqrt(c[0] * c[0] + c[1] * c[1]);
            normals.insert(normals.end(), {c[0] / len, 0, c[1] / len});
            uvs.insert(uvs.end(), {c[0] > 0 ? 1.0f : 0.0f, float(ring) / 2});
            joints.insert(joints.end(), {0, 1, 0, 0});
            float spine = ring * 0.5f;
            weights.insert(weights.end(), {1 - spine, spine, 0, 0});
        }
    std::vector<uint16_t> indices;
    for (int ring = 0; ring < 2; ++ring)
        for (int k = 0; k < 4; ++k) {
            uint16_t a = uint16_t(ring * 4 + k), b = uint16_t(ring * 4 + (k + 1) % 4), c = uint16_t(a + 4), d = uint16_t(b + 4);
            for (auto tri : {std::array<uint16_t, 3>{a, b, d}, std::array<uint16_t, 3>{a, d, c}}) {
                // Anticlockwise seen from outside, as glTF wants: the face normal points away from the axis.
                auto at = [&](uint16_t i) { return std::array<float, 3>{positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]}; };
                auto p0 = at(tri[0]), p1 = at(tri[1]), p2 = at(tri[2]);
                float ux = p1[0] - p0[0], uy = p1[1] - p0[1], uz = p1[2] - p0[2];
                float vx = p2[0] - p0[0], vy = p2[1] - p0[1], vz = p2[2] - p0[2];
                float nx = uy * vz - uz * vy, nz = ux * vy - uy * vx;
                float outward = nx * (p0[0] + p1[0] + p2[0]) + nz * (p0[2] + p1[2] + p2[2]);
                if (outward < 0) std::swap(tri[1], tri[2]);
                indices.insert(indices.end(), tri.begin(), tri.end());
            }
        }
    tinygltf::Primitive prim;
    prim.attributes["POSITION"] = w.floats(positions, TINYGLTF_TYPE_VEC3, 3);
    if (byteNormals) {
        std::vector<int8_t> packed;  // x, y, z and a pad byte: vertex data stays aligned to four bytes
        for (size_t i = 0; i < normals.size(); i += 3)
            packed.insert(packed.end(), {int8_t(std::lround(normals[i] * 127)), int8_t(std::lround(normals[i + 1] * 127)),
                                         int8_t(std::lround(normals[i + 2] * 127)), 0});
        prim.attributes["NORMAL"] = w.add(packed.data(), packed.size(), TINYGLTF_COMPONENT_TYPE_BYTE, TINYGLTF_TYPE_VEC3, packed.size() / 4);
        w.m.bufferViews.back().byteStride = 4;
        w.m.accessors.back().normalized = true;
        w.m.extensionsUsed.push_back("KHR_mesh_quantization");
        w.m.extensionsRequired.push_back("KHR_mesh_quantization");
    } else {
        prim.attributes["NORMAL"] = w.floats(normals, TINYGLTF_TYPE_VEC3, 3);
    }
    prim.attributes["TEXCOORD_0"] = w.floats(uvs, TINYGLTF_TYPE_VEC2, 2);
    prim.attributes["JOINTS_0"] = w.add(joints.data(), joints.size() * 2, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, joints.size() / 4);
    prim.attributes["WEIGHTS_0"] = w.floats(weights, TINYGLTF_TYPE_VEC4, 4);
    prim.indices = w.add(indices.data(), indices.size() * 2, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, indices.size());
    prim.material = 0;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.name = "Column";
    mesh.primitives.push_back(prim);
    w.m.meshes.push_back(mesh);

    // A 2 x 2 picture: red and green on top, blue and white below.
    tinygltf::Image image;
    image.width = image.height = 2;
    image.component = 4;
    image.bits = 8;
    image.pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image.image = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    image.mimeType = "image/png";
    image.name = "Checks";
    w.m.images.push_back(image);
    tinygltf::Texture texture;
    texture.source = 0;
    w.m.textures.push_back(texture);
    tinygltf::Material material;
    material.name = "Cloth";
    material.pbrMetallicRoughness.baseColorTexture.index = 0;
    material.pbrMetallicRoughness.baseColorFactor = baseColor;
    material.pbrMetallicRoughness.metallicFactor = 0;  // cloth, not glTF's default metal
    material.pbrMetallicRoughness.roughnessFactor = 0.8;
    w.m.materials.push_back(material);

    tinygltf::Node rig, hips, spine, body;
    rig.name = "Rig";
    rig.children = {1, 3};
    hips.name = "Hips";
    hips.children = {2};
    spine.name = "Spine";
    spine.translation = {0, 1, 0};
    body.name = "Body";
    body.mesh = 0;
    body.skin = 0;
    w.m.nodes = {rig, hips, spine, body};
    tinygltf::Skin skin;
    skin.joints = {1, 2};
    std::vector<float> inverseBind = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                                      1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1};
    skin.inverseBindMatrices = w.floats(inverseBind, TINYGLTF_TYPE_MAT4, 16);
    w.m.skins.push_back(skin);
    tinygltf::Scene scene;
    scene.nodes = {0};
    w.m.scenes.push_back(scene);
    w.m.defaultScene = 0;

    const float s = std::sqrt(0.5f);
    w.clip("Idle", 2, "rotation", "LINEAR", {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1});
    w.clip("Walk", 2, "rotation", "LINEAR", {0, 1}, {0, 0, 0, 1, 0, 0, s, s});
    w.clip("Fire", 1, "translation", "STEP", {0, 0.5f, 1}, {0, 0, 0, 1, 0, 0, 1, 0, 0});
    w.m.buffers[0].uri.clear();

    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&w.m, out, false, true);
    return out.str();
}

// The same .glb with its picture taken out: the model names it by `uri`
// instead, and `png` gets the picture's bytes to put there.
inline std::string twoBoneModelGlbNaming(const std::string& uri, std::string& png) {
    std::string glb = twoBoneModelGlb();
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, glb.data() + at, 4);
        return v;
    };
    uint32_t jsonLength = u32(12);
    nlohmann::json doc = nlohmann::json::parse(glb.substr(20, jsonLength));
    std::string bin = glb.substr(20 + jsonLength + 8);
    // tinygltf writes the picture as a base64 data: URI.
    std::string data = doc["images"][0]["uri"].get<std::string>();
    data = data.substr(data.find(',') + 1);
    png.clear();
    uint32_t bits = 0;
    int count = 0;
    for (char c : data) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = c ? std::strchr(digits, c) : nullptr;
        if (!at) continue;
        bits = bits << 6 | uint32_t(at - digits);
        if ((count += 6) >= 8) png.push_back(char(bits >> (count -= 8) & 0xff));
    }
    doc["images"][0] = {{"name", "Checks"}, {"uri", uri}};
    std::string text = doc.dump();
    text.resize((text.size() + 3) / 4 * 4, ' ');
    auto put = [](std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    std::string out = "glTF";
    put(out, 2);
    put(out, uint32_t(12 + 8 + text.size() + 8 + bin.size()));
    put(out, uint32_t(text.size()));
    put(out, 0x4E4F534Au);
    out += text;
    put(out, uint32_t(bin.size()));
    put(out, 0x004E4942u);
    return out + bin;
}

}  // namespace enginetest
