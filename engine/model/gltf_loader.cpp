// glTF 2.0 into a Model, through tinygltf. Every index and byte range of the
// file is checked before it is read, so a broken file is an error naming
// what is wrong, never a crash. Model files carry their buffers inside (a
// .glb, or data: URIs). Pictures are inside too, or beside the file, named
// by a relative URI that stays within the model's folder (the levels of one
// theme share theirs that way); the loader opens no other file.
// Sections: accessors · axes · meshes · materials · nodes · skins · clips
#include <stb_image.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>

#include "engine/io/whole_file.h"
#include "engine/json/json_depth.h"
#include "engine/model/model.h"
#include "engine/scene/resources.h"

namespace engine {

namespace {

// Bad input leaves the loader through this throw. Being noreturn, it also lets integerAt end in it
// without returning a value.
[[noreturn]] void fail(const std::string& message) { throw ModelError(message); }

// Bounds-checked lookup for an index taken from the file. Index 5 in a list of 3 accessors reads
// "accessor 5 does not exist (the file has 3)". The result refers into the list, so the list must
// stay alive and unchanged while it is used.
template <class T>
const T& item(const std::vector<T>& list, int index, const char* what) {
    if (index < 0 || size_t(index) >= list.size())
        fail(std::string(what) + " " + std::to_string(index) + " does not exist (the file has " + std::to_string(list.size()) + ")");
    return list[size_t(index)];
}

// ---- accessors: element components as floats (normalised integers scaled to 0..1) or as integers.

struct Span {
    // Points into the tinygltf buffer without copying, so the parsed file must outlive the span.
    // It stays null when count is 0.
    const unsigned char* data = nullptr;
    // stride is the distance in bytes from one element to the next; it is larger than an element
    // when attributes are interleaved.
    size_t count = 0, stride = 0;
    int components = 0, componentType = 0;
    bool normalized = false;
};

// Bytes per component. 0 marks an unknown type, which spanOf turns into an error.
int componentSize(int type) {
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
    }
}

// Types not listed, such as 2x2 and 3x3 matrices, give 0. No caller asks for 0 components, so
// spanOf refuses them.
int componentsOf(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return 0;
    }
}

// Follows an accessor to its buffer view and on to its buffer, and describes where the elements
// lie. wantedComponents lists the element widths the caller can take; what names the data in error
// messages.
Span spanOf(const tinygltf::Model& m, int accessorIndex, std::initializer_list<int> wantedComponents, const std::string& what) {
    const auto& a = item(m.accessors, accessorIndex, "accessor");
    std::string where = what + " (accessor " + std::to_string(accessorIndex) + ")";
    if (a.sparse.isSparse) fail(where + ": sparse accessors are not read");
    Span s;
    s.components = componentsOf(a.type);
    s.componentType = a.componentType;
    s.normalized = a.normalized;
    s.count = a.count;
    if (std::find(wantedComponents.begin(), wantedComponents.end(), s.components) == wantedComponents.end())
        fail(where + ": has " + std::to_string(s.components) + " components per element");
    int size = componentSize(a.componentType);
    if (!size) fail(where + ": unknown component type " + std::to_string(a.componentType));
    // An empty accessor needs no buffer view. Its span has a null pointer and stride 0, which
    // works because readers loop over count.
    if (s.count == 0) return s;
    if (a.bufferView < 0) fail(where + ": no buffer view");
    const auto& view = item(m.bufferViews, a.bufferView, "buffer view");
    const auto& buffer = item(m.buffers, view.buffer, "buffer");
    size_t element = size_t(size) * size_t(s.components);
    // A byteStride of 0 means the elements are packed one after another, so the stride is the
    // element's own size.
    s.stride = view.byteStride ? view.byteStride : element;
    if (s.stride < element) fail(where + ": byte stride " + std::to_string(s.stride) + " is shorter than an element");
    size_t need = a.byteOffset + (s.count - 1) * s.stride + element;
    if (view.byteOffset > buffer.data.size() || view.byteLength > buffer.data.size() - view.byteOffset || need > view.byteLength)
        fail(where + ": reaches past the end of its buffer");
    s.data = buffer.data.data() + view.byteOffset + a.byteOffset;
    return s;
}

// Reads component k of one element as a float. The bytes are copied out with memcpy because a file
// offset need not be aligned for the type.
float componentAt(const Span& s, size_t element, int k) {
    const unsigned char* p = s.data + element * s.stride + size_t(k) * size_t(componentSize(s.componentType));
    auto read = [p](auto v) {
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    switch (s.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f = read(0.0f);
        // An infinity or NaN would spread through later transforms, so it reads as 0.
        return std::isfinite(f) ? f : 0.0f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return s.normalized ? read(uint8_t()) / 255.0f : float(read(uint8_t()));
    // The signed range has one more step below zero than above: -128 / 127 is about -1.008, hence
    // the clamp to -1. Shorts do the same with -32768 / 32767.
    case TINYGLTF_COMPONENT_TYPE_BYTE: return s.normalized ? std::max(read(int8_t()) / 127.0f, -1.0f) : float(read(int8_t()));
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return s.normalized ? read(uint16_t()) / 65535.0f : float(read(uint16_t()));
    case TINYGLTF_COMPONENT_TYPE_SHORT: return s.normalized ? std::max(read(int16_t()) / 32767.0f, -1.0f) : float(read(int16_t()));
    // Converted by value, even when marked normalised; above 2^24 a float cannot hold each integer
    // exactly.
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return float(read(uint32_t()));
    }
    return 0;
}

// Reads indices and joint numbers without passing through float, which would round large ones.
// Signed and float storage falls out of the switch and fails.
uint32_t integerAt(const Span& s, size_t element, int k) {
    const unsigned char* p = s.data + element * s.stride + size_t(k) * size_t(componentSize(s.componentType));
    switch (s.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { uint32_t v; std::memcpy(&v, p, 4); return v; }
    }
    fail("integer data stored as component type " + std::to_string(s.componentType));
}

// Returns one flat list: component k of element i is at i * components + k. Vertex attributes, key
// times, key values and matrices are read through here.
std::vector<float> floats(const tinygltf::Model& m, int accessor, std::initializer_list<int> components, const std::string& what) {
    Span s = spanOf(m, accessor, components, what);
    std::vector<float> out(s.count * size_t(s.components));
    if (s.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
        // Floats as they are, all at once when packed, else a row at a time;
        // what is not finite reads as 0, as componentAt has it.
        const size_t row = size_t(s.components) * sizeof(float);
        if (s.stride == row) std::memcpy(out.data(), s.data, s.count * row);
        else
            for (size_t i = 0; i < s.count; ++i) std::memcpy(out.data() + i * size_t(s.components), s.data + i * s.stride, row);
        for (float& f : out)
            if (!std::isfinite(f)) f = 0;
        return out;
    }
    for (size_t i = 0; i < s.count; ++i)
        for (int k = 0; k < s.components; ++k) out[i * size_t(s.components) + size_t(k)] = componentAt(s, i, k);
    return out;
}

// ---- axes: glTF is right-handed; the engine is left-handed. Mirroring X
// keeps +Y up and the model's front at +Z. A face that glTF sees anticlockwise
// from its front is still anticlockwise seen from its front in the mirrored,
// left-handed world (the mirror and the change of hand undo each other), so
// each triangle's last two corners trade places to wind clockwise, as the
// engine's fronts do.

Vec3 mirrored(Vec3 v) { return {-v.x, v.y, v.z}; }
// Mirroring X keeps turns about X and reverses those about Y and Z. A quarter turn about Y, (0,
// 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quat mirrored(Quat q) { return {q.x, -q.y, -q.z, q.w}; }
// S M S with S = diag(-1, 1, 1, 1).
Mat4 mirrored(const Mat4& m) {
    Mat4 out = m;
    for (int k = 0; k < 4; ++k) {
        // The first row and first column change sign. Entry (0, 0) lies in both, is negated twice
        // when k is 0, and so keeps its sign.
        out.at(0, k) = -out.at(0, k);
        out.at(k, 0) = -out.at(k, 0);
    }
    return out;
}

// A rotation from the columns of an orthonormal matrix.
Quat quatFromAxes(Vec3 x, Vec3 y, Vec3 z) {
    // Each branch finds one component from the diagonal, then divides by s, four times that
    // component, to get the others. The choice of branch keeps s away from zero. The identity has
    // trace 3, so s is 4 and w is 1; a half turn about X has trace -1, takes the second branch
    // with s = 4, and gives x = 1.
    float trace = x.x + y.y + z.z;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1) * 2;
        q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, s / 4};
    } else if (x.x > y.y && x.x > z.z) {
        float s = std::sqrt(1 + x.x - y.y - z.z) * 2;
        q = {s / 4, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    } else if (y.y > z.z) {
        float s = std::sqrt(1 + y.y - x.x - z.z) * 2;
        q = {(y.x + x.y) / s, s / 4, (z.y + y.z) / s, (z.x - x.z) / s};
    } else {
        float s = std::sqrt(1 + z.z - x.x - y.y) * 2;
        q = {(z.x + x.z) / s, (z.y + y.z) / s, s / 4, (x.y - y.x) / s};
    }
    // Axes taken from a file's matrix are only roughly orthonormal, so the length is put right
    // here.
    return q.normalized();
}

// ---- materials

// A picture beside the model file is named after its path under the content
// folder, so every model that wears it shares one texture in the player.
std::string sharedPictureName(const std::string& modelName, const std::string& uri, bool srgb) {
    // With the model "levels/cave/a.glb", "rock.png" becomes "levels/cave/rock.png", or
    // "levels/cave/rock.png#linear" when read as data. The suffix keeps the two readings of one
    // picture from sharing a name. A model name without a slash adds no folder.
    size_t slash = modelName.rfind('/');
    std::string folder = slash == std::string::npos ? "" : modelName.substr(0, slash + 1);
    return folder + uri + (srgb ? "" : "#linear");
}

// Builds the Picture objects for one conversion. It holds references to the parsed file and the
// model name, so it must not outlive either.
struct Pictures {
    const tinygltf::Model& m;
    const std::string& name;
    // Keyed by source image and colour space, not by texture: two textures that use one image
    // share a Picture, but its sRGB and linear readings stay apart.
    std::map<std::pair<int, bool>, AssetRef<Picture>> made;

    // Null means the material has no picture here, either because the index is negative or because
    // the texture names no source.
    AssetRef<Picture> of(int textureIndex, bool srgb) {
        if (textureIndex < 0) return nullptr;
        const auto& texture = item(m.textures, textureIndex, "texture");
        if (texture.source < 0) return nullptr;
        auto key = std::make_pair(texture.source, srgb);
        if (auto it = made.find(key); it != made.end()) return it->second;
        const auto& image = item(m.images, texture.source, "image");
        // These fields were filled in by keepEncoded. image.image holds the picture's encoded
        // bytes at this point, not pixels, so its length says nothing about width and height.
        if (image.width <= 0 || image.height <= 0 || image.bits != 8 || image.image.empty())
            fail("image " + std::to_string(texture.source) + " is not 8-bit pixels the loader could decode");
        auto p = std::make_shared<Picture>();
        p->setName(image.uri.empty() ? name + "#image/" + std::to_string(texture.source) : sharedPictureName(name, image.uri, srgb));
        p->width = image.width;
        p->height = image.height;
        p->encoded = std::make_shared<const std::vector<unsigned char>>(image.image);
        p->srgb = srgb;
        return made[key] = p;
    }
};

// A list with fewer than three numbers counts as not given. A missing fourth number means opaque.
Color colorOf(const std::vector<double>& v, Color otherwise) {
    if (v.size() < 3) return otherwise;
    return {float(v[0]), float(v[1]), float(v[2]), v.size() > 3 ? float(v[3]) : 1.0f};
}

// Base colour and emissive pictures hold colours and are read as sRGB. Metallic-roughness and
// normal pictures hold measurements, so they are read as linear; sRGB decoding would bend their
// values.
AssetRef<Material> readMaterial(const tinygltf::Material& gm, Pictures& pictures, const std::string& name) {
    auto mat = std::make_shared<Material>();
    mat->setName(name);
    const auto& pbr = gm.pbrMetallicRoughness;
    // The file's factor is linear light; a material's colour is as seen on screen.
    mat->color = fromLinear(colorOf(pbr.baseColorFactor, Color::white()));
    mat->picture = pictures.of(pbr.baseColorTexture.index, true);
    mat->metallic = float(std::clamp(pbr.metallicFactor, 0.0, 1.0));
    mat->roughness = float(std::clamp(pbr.roughnessFactor, 0.0, 1.0));
    mat->metallicRoughness = pictures.of(pbr.metallicRoughnessTexture.index, false);
    mat->normalMap = pictures.of(gm.normalTexture.index, false);
    Color e = colorOf(gm.emissiveFactor, Color::black());
    // The factor is stored as the file gives it, without the conversion that base colour gets, and
    // alpha is fixed at 1.
    mat->emissive = {e.r, e.g, e.b, 1};
    mat->emissiveMap = pictures.of(gm.emissiveTexture.index, true);
    // Other modes, OPAQUE among them, leave the material's own default in place.
    if (gm.alphaMode == "MASK") mat->alphaMode = AlphaMode::Mask;
    else if (gm.alphaMode == "BLEND") mat->alphaMode = AlphaMode::Blend;
    mat->alphaCutoff = float(gm.alphaCutoff);
    mat->doubleSided = gm.doubleSided;
    return mat;
}

// ---- meshes: every primitive of a glTF mesh joins one Mesh as a submesh.

std::shared_ptr<Mesh> readMesh(const tinygltf::Model& m, const tinygltf::Mesh& gm, const std::string& where) {
    auto mesh = std::make_shared<Mesh>();
    // A first pass finds which optional streams any primitive uses. The streams run parallel to
    // vertices, so once one primitive has a stream, those without it must add a default per
    // vertex, or later primitives would read their neighbours' values.
    bool anyUv = false, anyTangent = false, anyColor = false, anySkin = false;
    for (const auto& p : gm.primitives) {
        anyUv |= p.attributes.count("TEXCOORD_0") > 0;
        anyTangent |= p.attributes.count("TANGENT") > 0;
        anyColor |= p.attributes.count("COLOR_0") > 0;
        // Only a primitive with both joints and weights makes the mesh skinned.
        anySkin |= p.attributes.count("JOINTS_0") && p.attributes.count("WEIGHTS_0");
    }
    // Room for every primitive's vertices and indices at once, as far as the
    // accessors tell and the buffers could hold (a count they get wrong fails
    // below, where it is read; a count the bytes cannot hold reserves nothing).
    size_t bytes = 0;
    // The sum of all buffer sizes is an upper limit for believable counts, since an element takes
    // at least one byte.
    for (const auto& b : m.buffers) bytes += b.data.size();
    auto countOf = [&](int accessor) {
        return accessor >= 0 && size_t(accessor) < m.accessors.size() ? std::min(m.accessors[size_t(accessor)].count, bytes) : 0;
    };
    size_t vertices = 0, indices = 0;
    for (const auto& p : gm.primitives) {
        auto position = p.attributes.find("POSITION");
        size_t count = position == p.attributes.end() ? 0 : countOf(position->second);
        vertices += count;
        // A primitive without indices draws its vertices in order, so it needs as many indices as
        // vertices.
        indices += p.indices >= 0 ? countOf(p.indices) : count;
    }
    // A position takes 3 bytes at the least, an index 1.
    vertices = std::min({vertices, bytes / 3, size_t(1) << 24});
    indices = std::min(indices, bytes);
    mesh->vertices.reserve(vertices);
    mesh->normals.reserve(vertices);
    if (anyUv) mesh->uvs.reserve(vertices);
    if (anyTangent) mesh->tangents.reserve(vertices);
    if (anyColor) mesh->colors.reserve(vertices);
    if (anySkin) {
        mesh->weights.reserve(vertices);
        mesh->joints.reserve(vertices);
    }
    mesh->indices.reserve(indices);
    // Each primitive adds its vertices to the shared streams, then its indices, then the submesh
    // that marks out its range of them.
    for (size_t pi = 0; pi < gm.primitives.size(); ++pi) {
        const auto& p = gm.primitives[pi];
        std::string at = where + " primitive " + std::to_string(pi);
        // -1 is a mode that was not set, and is taken as triangles.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) fail(at + ": only triangles are drawn (mode " + std::to_string(p.mode) + ")");
        // Gives the accessor index, or -1 when the primitive lacks the attribute.
        auto attribute = [&](const char* key) {
            auto it = p.attributes.find(key);
            return it == p.attributes.end() ? -1 : it->second;
        };
        if (attribute("POSITION") < 0) fail(at + ": no POSITION");
        auto positions = floats(m, attribute("POSITION"), {3}, at + " POSITION");
        size_t count = positions.size() / 3;
        // The limit of 2^24 vertices holds for the whole mesh, not for one primitive, and keeps
        // base + k well within 32 bits.
        if (mesh->vertices.size() + count > (1u << 24)) fail(at + ": too many vertices");
        // Indices in the file start from 0 in each primitive. If earlier primitives brought 100
        // vertices, this one's index 3 becomes 103.
        uint32_t base = uint32_t(mesh->vertices.size());
        // An empty list means the primitive lacks the attribute; the vertex loop then fills in a
        // default.
        auto per = [&](const char* key, std::initializer_list<int> comps) {
            if (attribute(key) < 0) return std::vector<float>{};
            auto v = floats(m, attribute(key), comps, at + " " + key);
            int c = int(v.size() / std::max<size_t>(count, 1));
            if (v.size() != count * size_t(c)) fail(at + " " + key + ": " + std::to_string(v.size() / std::max(c, 1)) + " values for " + std::to_string(count) + " vertices");
            return v;
        };
        auto normals = per("NORMAL", {3});
        // Normals stored as bytes or shorts (KHR_mesh_quantization) come back a little off unit length.
        bool quantisedNormals = attribute("NORMAL") >= 0 && m.accessors[size_t(attribute("NORMAL"))].componentType != TINYGLTF_COMPONENT_TYPE_FLOAT;
        auto uvs = per("TEXCOORD_0", {2});
        auto tangents = per("TANGENT", {4});
        auto colors = per("COLOR_0", {3, 4});
        auto weights = per("WEIGHTS_0", {4});
        for (size_t i = 0; i < count; ++i) {
            mesh->vertices.push_back(mirrored(Vec3{positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]}));
            Vec3 n = normals.empty() ? Vec3{0, 1, 0} : Vec3{normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]};
            // Only quantised normals are brought back to unit length; float normals stay as the
            // file has them.
            if (quantisedNormals) n = n.normalized();
            mesh->normals.push_back(mirrored(n));
            if (anyUv) mesh->uvs.push_back(uvs.empty() ? Vec2{} : Vec2{uvs[i * 2], uvs[i * 2 + 1]});
            // The tangent's X flips with the mirror. Its handedness in w flips too: mirroring both
            // normal and tangent reverses their cross product, so without the second sign change
            // the bitangent would point the wrong way.
            if (anyTangent)
                mesh->tangents.push_back(tangents.empty() ? Vec4{1, 0, 0, 1}
                                                          : Vec4{-tangents[i * 4], tangents[i * 4 + 1], tangents[i * 4 + 2], -tangents[i * 4 + 3]});
            if (anyColor) {
                if (colors.empty()) mesh->colors.push_back(Color::white());
                else {
                    int c = int(colors.size() / count);
                    mesh->colors.push_back({colors[i * c], colors[i * c + 1], colors[i * c + 2], c == 4 ? colors[i * c + 3] : 1.0f});
                }
            }
            if (anySkin) {
                // The default puts the full weight on the first joint slot. With the default joint
                // numbers of 0, an unskinned primitive in a skinned mesh follows joint 0 rigidly.
                std::array<float, 4> w{1, 0, 0, 0};
                if (!weights.empty()) {
                    float sum = 0;
                    // Adds up the weights while storing them, with negatives taken as 0. Weights
                    // 2, 1, 1, 0 sum to 4 and become 0.5, 0.25, 0.25, 0.
                    for (int k = 0; k < 4; ++k) sum += w[k] = std::max(0.0f, weights[i * 4 + k]);
                    // Dividing by a zero sum would give NaN, so a vertex whose weights are all 0
                    // falls back to its first joint.
                    if (sum > 0) for (float& x : w) x /= sum;
                    else w = {1, 0, 0, 0};
                }
                mesh->weights.push_back(w);
            }
        }
        if (anySkin) {
            std::array<uint16_t, 4> none{0, 0, 0, 0};
            // Joints are read even when this primitive has no weights of its own; the default
            // weights then use the first of its four joints.
            if (attribute("JOINTS_0") >= 0) {
                Span j = spanOf(m, attribute("JOINTS_0"), {4}, at + " JOINTS_0");
                if (j.count != count) fail(at + " JOINTS_0: " + std::to_string(j.count) + " values for " + std::to_string(count) + " vertices");
                for (size_t i = 0; i < count; ++i) {
                    std::array<uint16_t, 4> ids;
                    for (int k = 0; k < 4; ++k) {
                        uint32_t v = integerAt(j, i, k);
                        // Only 32-bit storage can get here with a larger number. Joints are kept
                        // in 16 bits, so it would otherwise wrap to a different joint.
                        if (v > 65535) fail(at + " JOINTS_0: joint " + std::to_string(v) + " is out of range");
                        ids[size_t(k)] = uint16_t(v);
                    }
                    mesh->joints.push_back(ids);
                }
            } else {
                mesh->joints.insert(mesh->joints.end(), count, none);
            }
        }
        Mesh::Submesh sub;
        sub.firstIndex = uint32_t(mesh->indices.size());
        // Still the file's material number, negative for none; convert replaces it with a place in
        // the mesh's own material list.
        sub.material = p.material;
        if (p.indices >= 0) {
            Span s = spanOf(m, p.indices, {1}, at + " indices");
            for (size_t i = 0; i < s.count; ++i) {
                uint32_t k = integerAt(s, i, 0);
                // Tested before base is added, so an index cannot reach into another primitive's
                // vertices.
                if (k >= count) fail(at + " indices: index " + std::to_string(k) + " outside the " + std::to_string(count) + " vertices");
                mesh->indices.push_back(base + k);
            }
        } else {
            for (uint32_t k = 0; k < count; ++k) mesh->indices.push_back(base + k);
        }
        sub.indexCount = uint32_t(mesh->indices.size()) - sub.firstIndex;
        // The swap below touches i + 1 and i + 2, so a count that is not a multiple of three would
        // run it past the end.
        if (sub.indexCount % 3) fail(at + ": indices come in threes, one triangle each");
        // Triangle 0, 1, 2 becomes 0, 2, 1. This comes after the indices are complete, and only
        // over this submesh, so that no triangle is turned twice.
        for (size_t i = sub.firstIndex; i < mesh->indices.size(); i += 3) std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);
        mesh->submeshes.push_back(sub);
    }
    return mesh;
}

// ---- nodes: ordered parents first, depth first from the roots.

ModelNode readNode(const tinygltf::Node& n) {
    // Gives the node's local transform and name; convert fills in parent, mesh and skin. A full
    // 16-number matrix is used in place of separate translation, rotation and scale.
    ModelNode out;
    out.name = n.name;
    if (n.matrix.size() == 16) {
        Mat4 g;
        // The entries go across in glTF's column-by-column order with no transpose, as the inverse
        // bind matrices do in convert.
        for (int i = 0; i < 16; ++i) g.m[i] = float(n.matrix[size_t(i)]);
        Mat4 e = mirrored(g);
        Vec3 x{e.at(0, 0), e.at(1, 0), e.at(2, 0)}, y{e.at(0, 1), e.at(1, 1), e.at(2, 1)}, z{e.at(0, 2), e.at(1, 2), e.at(2, 2)};
        out.position = {e.at(0, 3), e.at(1, 3), e.at(2, 3)};
        // Each column's length is the scale along that axis, and dividing it out leaves the
        // rotation's axes. Column (0, 2, 0) gives scale 2 and axis (0, 1, 0).
        out.scale = {x.magnitude(), y.magnitude(), z.magnitude()};
        // An axis scaled to nothing has no direction to recover; it is left as it is instead of
        // being divided by zero.
        auto unit = [](Vec3 v, float len) { return len > 1e-8f ? v * (1 / len) : v; };
        out.rotation = quatFromAxes(unit(x, out.scale.x), unit(y, out.scale.y), unit(z, out.scale.z));
        return out;
    }
    if (n.translation.size() == 3) out.position = mirrored(Vec3{float(n.translation[0]), float(n.translation[1]), float(n.translation[2])});
    if (n.rotation.size() == 4)
        out.rotation = mirrored(Quat{float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])}).normalized();
    // Scale needs no mirroring: the two sign changes on X cancel in a diagonal matrix.
    if (n.scale.size() == 3) out.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    return out;
}

// ---- clips

std::shared_ptr<AnimationClip> readClip(const tinygltf::Model& m, const tinygltf::Animation& a, const std::vector<int>& order,
                                        const std::string& where) {
    // order maps the file's node numbers to places in Model::nodes, so the node tree must be
    // walked before clips are read.
    auto clip = std::make_shared<AnimationClip>();
    clip->clipName = a.name;
    for (size_t ci = 0; ci < a.channels.size(); ++ci) {
        const auto& c = a.channels[ci];
        std::string at = where + " channel " + std::to_string(ci);
        AnimationChannel out;
        if (c.target_path == "translation") out.path = AnimationChannel::Path::Translation;
        else if (c.target_path == "rotation") out.path = AnimationChannel::Path::Rotation;
        else if (c.target_path == "scale") out.path = AnimationChannel::Path::Scale;
        else continue;  // morph weights: not drawn
        if (c.target_node < 0 || size_t(c.target_node) >= order.size()) fail(at + ": no node " + std::to_string(c.target_node));
        // Stored as the model's node number, which is what Skeleton's list of nodes is matched
        // against.
        out.node = order[size_t(c.target_node)];
        // The joined string is a temporary that lasts to the end of this statement, long enough
        // for item to use it in a message.
        const auto& s = item(a.samplers, c.sampler, (at + " sampler").c_str());
        out.step = s.interpolation == "STEP";
        // A cubic sampler stores three entries per key: the incoming tangent, the value and the
        // outgoing tangent. Only the value is kept, and step stays false.
        bool cubic = s.interpolation == "CUBICSPLINE";
        out.times = floats(m, s.input, {1}, at + " times");
        // Two keys may share a time, which allows a sudden jump; only a step backwards is refused.
        // The ascending order is also what lets the last key stand for the channel's end.
        for (size_t i = 1; i < out.times.size(); ++i)
            if (out.times[i] < out.times[i - 1]) fail(at + ": key times go backwards");
        if (!out.times.empty() && out.times.front() < 0) fail(at + ": a key before time 0");
        int width = out.path == AnimationChannel::Path::Rotation ? 4 : 3;
        auto values = floats(m, s.output, {width}, at + " values");
        size_t perKey = cubic ? 3 : 1;
        // Five rotation keys need 5 * 4 = 20 floats, or 60 when cubic.
        if (values.size() != out.times.size() * size_t(width) * perKey)
            fail(at + ": " + std::to_string(values.size() / size_t(width)) + " values for " + std::to_string(out.times.size()) + " keys");
        for (size_t k = 0; k < out.times.size(); ++k) {
            // Skips the incoming tangent of a cubic key. For key 2 of a cubic translation the
            // value starts at float (2 * 3 + 1) * 3 = 21.
            const float* v = &values[(k * perKey + (cubic ? 1 : 0)) * size_t(width)];
            if (out.path == AnimationChannel::Path::Rotation) {
                // Keys go through the same mirroring as the nodes' own transforms, so animated and
                // resting poses agree.
                Quat q = mirrored(Quat{v[0], v[1], v[2], v[3]}).normalized();
                out.values.insert(out.values.end(), {q.x, q.y, q.z, q.w});
            } else if (out.path == AnimationChannel::Path::Translation) {
                out.values.insert(out.values.end(), {-v[0], v[1], v[2]});
            } else {
                out.values.insert(out.values.end(), {v[0], v[1], v[2]});
            }
        }
        // The clip lasts as long as its longest channel.
        if (!out.times.empty()) clip->length = std::max(clip->length, out.times.back());
        clip->channels.push_back(std::move(out));
    }
    return clip;
}

// Nothing outside the model file is opened but a picture in its own folder.
// Every name "exists", so that the read is what refuses it, saying why.
bool noFileExists(const std::string&, void*) { return true; }
// Leaves the name unexpanded, so that readBeside judges it as it was given.
std::string samePath(const std::string& p, void*) { return p; }
// The length and a hash of a file's bytes: enough to tell a file changed on
// disk without keeping a copy of it.
struct Fingerprint {
    // std::hash is only sure to repeat within one run of the program. That is enough here, as
    // fingerprints stay in memory; they should not be saved to disk.
    size_t size = 0, hash = 0;
    static Fingerprint of(std::string_view bytes) { return {bytes.size(), std::hash<std::string_view>()(bytes)}; }
    bool operator==(const Fingerprint&) const = default;
};

// Where a model file is read from, and every picture read beside it, so that
// a later load can tell whether the model on disk is still the one parsed.
struct Beside {
    std::filesystem::path folder;
    // Each picture's name relative to folder, with the fingerprint of the bytes that were read.
    std::vector<std::pair<std::string, Fingerprint>> pictures;
};

// Called by tinygltf for each file the model refers to. context is the Beside given to
// SetFsCallbacks; when it is null, as for a model in memory, outside files are refused.
bool readBeside(std::vector<unsigned char>* out, std::string* err, const std::string& uri, void* context) {
    auto* beside = static_cast<Beside*>(context);
    // The name is tested before it is joined to the folder, because joining an absolute path would
    // replace the folder altogether.
    if (!beside || !Resources::isSafeName(uri)) {
        // Appended, since err may already hold earlier messages. parse trims the trailing line
        // breaks.
        if (err) *err += "refers to the outside file '" + uri + "'; a model carries its buffers inside and its pictures inside or in its own folder\n";
        return false;
    }
    std::ifstream in(beside->folder / uri, std::ios::binary);
    if (!in) {
        if (err) *err += "names the picture '" + uri + "', which is not beside it\n";
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Taken from the bytes handed to the parser, not from a second read, so a picture that changes
    // in between shows up as changed at the next load.
    beside->pictures.emplace_back(uri, Fingerprint::of({reinterpret_cast<const char*>(out->data()), out->size()}));
    return true;
}
bool noFileWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// The order of the steps matters: materials before the meshes that list them, meshes before the
// nodes that point at them, and the node walk before skins and clips, which need its numbering.
std::shared_ptr<Model> convert(const tinygltf::Model& m, const std::string& name) {
    auto model = std::make_shared<Model>();
    model->setName(name);
    // One cache for all the materials, so pictures they have in common are made once.
    Pictures pictures{m, name, {}};
    std::vector<AssetRef<Material>> materials;
    for (size_t i = 0; i < m.materials.size(); ++i)
        materials.push_back(readMaterial(m.materials[i], pictures, name + "#material/" + std::to_string(i)));
    for (size_t i = 0; i < m.meshes.size(); ++i) {
        std::string where = "mesh " + std::to_string(i) + " '" + m.meshes[i].name + "'";
        auto mesh = readMesh(m, m.meshes[i], where);
        mesh->setName(name + "#mesh/" + std::to_string(i));
        std::vector<AssetRef<Material>> list;
        for (auto& sub : mesh->submeshes) {
            // The list gets one entry per submesh, and sub.material becomes its place there.
            // Submeshes using file materials 7 and 2 give the list 7, 2 and the numbers 0 and 1. A
            // negative number is a submesh without a material and adds null.
            if (sub.material >= int(materials.size())) fail(where + ": no material " + std::to_string(sub.material));
            int at = int(list.size());
            list.push_back(sub.material >= 0 ? materials[size_t(sub.material)] : nullptr);
            sub.material = at;
        }
        model->meshes.push_back(mesh);
        model->meshMaterials.push_back(std::move(list));
    }
    // Parents first: find each node's parent, then walk from the roots.
    std::vector<int> parent(m.nodes.size(), -1);
    for (size_t i = 0; i < m.nodes.size(); ++i)
        for (int c : m.nodes[i].children) {
            if (c < 0 || size_t(c) >= m.nodes.size()) fail("node " + std::to_string(i) + ": no child node " + std::to_string(c));
            // With at most one parent per node, the walk below cannot reach a node twice.
            if (parent[size_t(c)] != -1 || size_t(c) == i) fail("node " + std::to_string(c) + " has more than one parent");
            parent[size_t(c)] = int(i);
        }
    std::vector<int> order(m.nodes.size(), -1);  // glTF index -> model index
    std::vector<int> stack;
    // Roots are pushed last to first, so the first root is popped first and the file's order is
    // kept.
    for (size_t i = m.nodes.size(); i-- > 0;)
        if (parent[i] < 0) stack.push_back(int(i));
    while (!stack.empty()) {
        int g = stack.back();
        stack.pop_back();
        // A node's number is its place in the model's list, so it is taken just before the node is
        // added.
        order[size_t(g)] = int(model->nodes.size());
        ModelNode n = readNode(m.nodes[size_t(g)]);
        // The parent was popped earlier, as children are pushed only when their parent is handled,
        // so its new number is already known. buildModel relies on this order when it looks up a
        // parent's object.
        n.parent = parent[size_t(g)] < 0 ? -1 : order[size_t(parent[size_t(g)])];
        n.mesh = m.nodes[size_t(g)].mesh;
        n.skin = m.nodes[size_t(g)].skin;
        if (n.mesh >= int(model->meshes.size())) fail("node " + std::to_string(g) + ": no mesh " + std::to_string(n.mesh));
        if (n.skin >= int(m.skins.size())) fail("node " + std::to_string(g) + ": no skin " + std::to_string(n.skin));
        if (n.name.empty()) n.name = "Node " + std::to_string(g);
        model->nodes.push_back(std::move(n));
        const auto& children = m.nodes[size_t(g)].children;
        // Pushed in reverse for the same reason as the roots: with children 1 and 2, node 1 and
        // all below it come out before node 2.
        for (size_t k = children.size(); k-- > 0;) stack.push_back(children[k]);
    }
    // In a cycle each node has a parent, so none is a root and the walk does not reach them. The
    // missing nodes show up in the count.
    if (model->nodes.size() != m.nodes.size()) fail("the node tree has a cycle");
    for (size_t i = 0; i < m.skins.size(); ++i) {
        const auto& s = m.skins[i];
        std::string where = "skin " + std::to_string(i);
        auto skin = std::make_shared<Skin>();
        skin->setName(name + "#skin/" + std::to_string(i));
        std::vector<int> joints;
        // The order of this list must be kept: a vertex's joint numbers are places in it, and the
        // inverse bind matrices follow it one for one.
        for (int j : s.joints) {
            if (j < 0 || size_t(j) >= order.size()) fail(where + ": no joint node " + std::to_string(j));
            joints.push_back(order[size_t(j)]);
        }
        if (s.inverseBindMatrices >= 0) {
            auto v = floats(m, s.inverseBindMatrices, {16}, where + " inverse bind matrices");
            if (v.size() != joints.size() * 16) fail(where + ": " + std::to_string(v.size() / 16) + " inverse bind matrices for " + std::to_string(joints.size()) + " joints");
            for (size_t j = 0; j < joints.size(); ++j) {
                Mat4 g;
                std::copy(v.begin() + long(j * 16), v.begin() + long(j * 16 + 16), g.m);
                // Mirrored like the nodes, since the joints' own transforms are in mirrored space
                // too.
                skin->inverseBind.push_back(mirrored(g));
            }
        } else {
            // glTF lets a skin leave the matrices out, meaning identity for each joint.
            skin->inverseBind.assign(joints.size(), Mat4::identity());
        }
        model->skins.push_back(skin);
        model->skinJoints.push_back(std::move(joints));
    }
    // A skinned mesh may only name joints its skin has.
    for (const auto& n : model->nodes) {
        // Checked per node because only a node pairs a mesh with a skin; one mesh may be used with
        // several skins of different sizes. A mesh on a node without a skin passes, as its joints
        // go unused there.
        if (n.mesh < 0) continue;
        const Mesh& mesh = *model->meshes[size_t(n.mesh)];
        size_t joints = n.skin >= 0 ? model->skinJoints[size_t(n.skin)].size() : 0;
        for (const auto& ids : mesh.joints)
            for (uint16_t id : ids)
                if (n.skin >= 0 && id >= joints)
                    fail("node '" + n.name + "': its mesh names joint " + std::to_string(id) + " of a skin with " + std::to_string(joints));
    }
    for (size_t i = 0; i < m.animations.size(); ++i) {
        auto clip = readClip(m, m.animations[i], order, "animation " + std::to_string(i) + " '" + m.animations[i].name + "'");
        // The third clip, if unnamed, becomes "Clip 2". This must come before setName, which
        // builds on the clip's name.
        if (clip->clipName.empty()) clip->clipName = "Clip " + std::to_string(i);
        clip->setName(name + "#" + clip->clipName);
        model->clips.push_back(clip);
    }
    return model;
}

// Keeps a picture as the file holds it, with the size and depth its header
// gives: decoding every picture of every model made a first load pay for
// pixels that headless never draws and the player decodes once, to upload.
bool keepEncoded(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
    // Image callback for tinygltf. It reads only the header, so damage further into the picture
    // goes unnoticed until decodeModelPicture.
    int width = 0, height = 0, channels = 0;
    if (size <= 0 || !stbi_info_from_memory(bytes, size, &width, &height, &channels) || stbi_is_16_bit_from_memory(bytes, size)) {
        if (err) *err += "image " + std::to_string(index) + " is not 8-bit pixels the loader could decode";
        return false;
    }
    image->width = width;
    image->height = height;
    // Four channels whatever the header says, because decodeModelPicture asks for RGBA.
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // Marks the image as still encoded, to match the bytes stored below.
    image->as_is = true;
    image->image.assign(bytes, bytes + size);
    return true;
}

// `beside` is where the file is, for the pictures beside it; null for bytes in memory.
std::shared_ptr<Model> parse(const std::string& bytes, const std::string& name, Beside* beside) {
    // Refuses what the parser should not be given, runs tinygltf with the callbacks above, then
    // refuses outside buffers and unread pictures before converting.
    tinygltf::TinyGLTF reader;
    reader.SetFsCallbacks({noFileExists, samePath, readBeside, noFileWrite, beside});
    reader.SetImageLoader(keepEncoded, nullptr);
    tinygltf::Model m;
    std::string err, warn;
    // The first four bytes decide between .glb and JSON text; the file's extension plays no part.
    bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
    // tinygltf takes the length as a 32-bit unsigned number, which a larger file would wrap.
    if (bytes.size() > 0xffffffffu) fail("the file is too large");
    // tinygltf's JSON parser recurses once per level: deep nesting is refused before it.
    std::string_view json = bytes;
    if (binary && bytes.size() >= 20) {
        // The JSON chunk: its length at byte 12, its text from byte 20.
        uint32_t length = uint32_t(uint8_t(bytes[12])) | uint32_t(uint8_t(bytes[13])) << 8 |
                          uint32_t(uint8_t(bytes[14])) << 16 | uint32_t(uint8_t(bytes[15])) << 24;
        // substr stops at the end of the file, so a length that claims too much is cut short here.
        json = json.substr(20, length);
    }
    if (size_t at = jsonTooDeepAt(json); at != kNotTooDeep)
        fail("its JSON nests arrays and objects deeper than " + std::to_string(kMaxJsonDepth) + " levels (at byte " +
             std::to_string(at + (binary ? 21 : 1)) + ")");
    // The base folder is left empty: names beside the model are resolved by readBeside from the
    // folder in Beside.
    bool ok = binary ? reader.LoadBinaryFromMemory(&m, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                                   unsigned(bytes.size()), "")
                     : reader.LoadASCIIFromString(&m, &err, &warn, bytes.data(), unsigned(bytes.size()), "");
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        fail(err.empty() ? "not a glTF file" : err);
    }
    // readBeside would fetch any file in the folder, a buffer included, so outside buffers are
    // refused here. The buffer inside a .glb has no uri.
    for (size_t i = 0; i < m.buffers.size(); ++i)
        if (!m.buffers[i].uri.empty() && m.buffers[i].uri.rfind("data:", 0) != 0)
            fail("buffer " + std::to_string(i) + " refers to the outside file '" + m.buffers[i].uri + "'; a model carries its buffers inside");
    // tinygltf only warns of a picture it could not read.
    for (size_t i = 0; i < m.images.size(); ++i)
        if (m.images[i].image.empty() && !m.images[i].uri.empty()) {
            while (!warn.empty() && (warn.back() == '\n' || warn.back() == ' ')) warn.pop_back();
            fail("image " + std::to_string(i) + " names the picture '" + m.images[i].uri + "', which cannot be read beside the model" +
                 (warn.empty() ? "" : " (" + warn + ")"));
        }
    return convert(m, name);
}

}  // namespace

// When several nodes share a name, the first in the list wins. -1 means there is none.
int Model::node(const std::string& n) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == n) return int(i);
    return -1;
}

// The model owns the clip, so the pointer is good only while the model lives. Null when no clip
// has the name.
const AnimationClip* Model::clip(const std::string& n) const {
    for (const auto& c : clips)
        if (c->clipName == n) return c.get();
    return nullptr;
}

// Gives width * height * 4 bytes of RGBA, or an empty list when the picture cannot be decoded. It
// decodes afresh on each call and keeps nothing.
std::vector<unsigned char> decodeModelPicture(const Picture& picture) {
    // stb_image takes the length as an int, so anything longer is refused before the cast.
    if (!picture.encoded || picture.encoded->empty() || picture.encoded->size() > size_t(INT32_MAX)) return {};
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(picture.encoded->data(), int(picture.encoded->size()), &width, &height, &channels, 4);
    if (!pixels) return {};
    std::vector<unsigned char> out;
    // Pixels are handed on only if they match the size noted at load, since a caller goes by the
    // Picture's width and height when reading them.
    if (width == picture.width && height == picture.height) out.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return out;
}

// With no folder to look in, a model in memory must carry its pictures inside. Nothing is
// remembered: each call parses again.
std::shared_ptr<Model> loadModelFromMemory(const std::string& bytes, const std::string& name) { return parse(bytes, name, nullptr); }

namespace {

// Every model read from a file in this process, by path and name, with the
// fingerprints of the bytes it was made from: a model whose file and pictures
// read the same again is the same model, shared by every world that loads it.
struct LoadedModel {
    Fingerprint file;
    Beside beside;
    // Const because several worlds may hold the same model; a change made for one would show in
    // all.
    std::shared_ptr<const Model> model;
};

struct LoadedModels {
    // Guards byFile. It is not held while a model is parsed.
    std::mutex lock;
    // The name is part of the key because it is built into the names of the model's meshes,
    // materials and clips.
    std::map<std::pair<std::string, std::string>, LoadedModel> byFile;
};

LoadedModels& loadedModels() {
    static LoadedModels* models = new LoadedModels;  // never destroyed: worlds may outlive statics
    return *models;
}

// bytes is the model file as just read. The pictures are read again from disk, and one that is
// gone counts as a change, so the model is parsed anew and the missing picture is reported there.
bool stillOnDisk(const std::string& bytes, const LoadedModel& loaded) {
    if (Fingerprint::of(bytes) != loaded.file) return false;
    for (const auto& [uri, was] : loaded.beside.pictures) {
        std::string picture;
        if (!readWholeFile(loaded.beside.folder / uri, picture) || Fingerprint::of(picture) != was) return false;
    }
    return true;
}

}  // namespace

// The file is read on each call, even for a model already loaded; what a hit saves is the parsing.
// Throws ModelError when the file is missing or broken.
std::shared_ptr<const Model> loadModel(const std::filesystem::path& file, const std::string& name) {
    std::string bytes;
    if (!readWholeFile(file, bytes)) fail("file not found");
    // Normalising lets "models/x/../a.glb" and "models/a.glb" share an entry. It works on the text
    // alone, so links on disk are not followed.
    auto key = std::make_pair(file.lexically_normal().generic_string(), name);
    LoadedModels& models = loadedModels();
    {
        std::lock_guard<std::mutex> held(models.lock);
        auto it = models.byFile.find(key);
        if (it != models.byFile.end() && stillOnDisk(bytes, it->second)) return it->second.model;
    }
    LoadedModel loaded;
    loaded.beside.folder = file.parent_path();
    // Done without the lock, so a long parse does not hold up other loads. Two threads may parse
    // the same file at once; each gets a whole model, and the later one stays in the map. If parse
    // throws, the map is left as it was.
    loaded.model = parse(bytes, name, &loaded.beside);
    loaded.file = Fingerprint::of(bytes);
    // Copied out first, because the move below empties loaded.
    auto model = loaded.model;
    std::lock_guard<std::mutex> held(models.lock);
    models.byFile[key] = std::move(loaded);
    return model;
}

// Drops only the map's share of each model: those still in use live on with their holders, and the
// next load parses again.
void forgetLoadedModels() {
    LoadedModels& models = loadedModels();
    std::lock_guard<std::mutex> held(models.lock);
    models.byFile.clear();
}

}  // namespace engine
