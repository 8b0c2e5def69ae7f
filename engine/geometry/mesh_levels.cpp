#include "engine/geometry/mesh_levels.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

constexpr int kMaxLevels = 4;
// The farthest a level may stray from the mesh, as a share of the mesh's size:
// past that it would only be drawn at a few pixels, where a level is not needed.
constexpr float kMaxRelativeError = 0.05f;
// Going coarser asks for this share of the budget: between it and the whole
// budget a mesh keeps the level it has.
constexpr float kCoarserMargin = 0.75f;
// A level keeping more than this share of the previous one's triangles is not worth its indices.
constexpr float kMinSaving = 0.8f;

static_assert(sizeof(Vec3) == 3 * sizeof(float), "positions go to the simplifier as packed floats");

// The mesh's corners welded by position. Flat-shaded models split each
// vertex per face (each face its own normal), and the simplifier would find
// every face an island it may not collapse; given its split twins, it would
// lock each shared position as a seam it cannot follow. So it is handed one
// vertex per position, and the corners are matched back to the mesh's after.
struct Welded {
    std::vector<Vec3> positions;    // one per distinct position the mesh uses
    std::vector<uint32_t> indices;  // the mesh's, into `positions`
    std::vector<uint32_t> start;    // the mesh's vertices at position p: members[start[p] .. start[p + 1])
    std::vector<uint32_t> members;
};

Welded weld(const Mesh& mesh) {
    const size_t count = mesh.vertices.size();
    std::vector<uint32_t> remap(count);
    size_t unique = meshopt_generateVertexRemap(remap.data(), mesh.indices.data(), mesh.indices.size(), mesh.vertices.data(),
                                                count, sizeof(Vec3));
    Welded w;
    w.positions.resize(unique);
    meshopt_remapVertexBuffer(w.positions.data(), mesh.vertices.data(), count, sizeof(Vec3), remap.data());
    w.indices.resize(mesh.indices.size());
    meshopt_remapIndexBuffer(w.indices.data(), mesh.indices.data(), mesh.indices.size(), remap.data());
    // Every vertex the mesh uses under its position (unused ones are remapped to ~0).
    w.start.assign(unique + 1, 0);
    for (uint32_t at : remap)
        if (at < unique) ++w.start[at + 1];
    for (size_t p = 0; p < unique; ++p) w.start[p + 1] += w.start[p];
    w.members.resize(w.start[unique]);
    std::vector<uint32_t> filled(w.start.begin(), w.start.end() - 1);
    for (size_t v = 0; v < count; ++v)
        if (remap[v] < unique) w.members[filled[remap[v]]++] = uint32_t(v);
    return w;
}

// The parts to simplify apart, so each keeps its material: the submeshes, or the whole mesh.
std::vector<Mesh::Submesh> partsOf(const Mesh& mesh) {
    if (!mesh.submeshes.empty()) return mesh.submeshes;
    return {Mesh::Submesh{0, uint32_t(mesh.indices.size()), 0}};
}

class LevelBuilder {
public:
    explicit LevelBuilder(const Mesh& mesh) : mesh_(mesh), welded_(weld(mesh)), parts_(partsOf(mesh)) {
        owner_.assign(mesh.vertices.size(), -1);
        for (size_t s = 0; s < parts_.size(); ++s)
            for (uint32_t i = 0; i < parts_[s].indexCount; ++i) owner_[mesh.indices[parts_[s].firstIndex + i]] = int(s);
        // Which way round a face's corners go against its normal is read from
        // the mesh, not assumed: a mesh wound either way keeps its faces lit.
        float along = 0;
        for (size_t t = 0; t + 2 < mesh.indices.size() && !mesh.normals.empty(); t += 3) {
            const uint32_t* c = &mesh.indices[t];
            if (std::max({c[0], c[1], c[2]}) >= mesh.normals.size()) continue;
            Vec3 face = cross(mesh.vertices[c[1]] - mesh.vertices[c[0]], mesh.vertices[c[2]] - mesh.vertices[c[0]]);
            along += dot(face, mesh.normals[c[0]] + mesh.normals[c[1]] + mesh.normals[c[2]]);
        }
        facing_ = along < 0 ? -1.0f : 1.0f;
        scale_ = meshopt_simplifyScale(&welded_.positions[0].x, welded_.positions.size(), sizeof(Vec3));
        // Each part with only its own positions: the simplifier's work grows
        // with every vertex it is handed, whether the part uses it or not.
        std::vector<uint32_t> localOf(welded_.positions.size(), UINT32_MAX);
        for (const Mesh::Submesh& part : parts_) {
            Local& local = locals_.emplace_back();
            for (uint32_t i = 0; i < part.indexCount; ++i) {
                uint32_t at = welded_.indices[part.firstIndex + i];
                if (localOf[at] == UINT32_MAX) {
                    localOf[at] = uint32_t(local.welded.size());
                    local.welded.push_back(at);
                    local.positions.push_back(welded_.positions[at]);
                }
                local.indices.push_back(localOf[at]);
            }
            for (uint32_t at : local.welded) localOf[at] = UINT32_MAX;
            local.scale = meshopt_simplifyScale(&local.positions[0].x, local.positions.size(), sizeof(Vec3));
        }
    }

    // About `share` of each part's triangles, as close to the mesh as the simplifier keeps them.
    MeshLevel build(float share) {
        MeshLevel level;
        std::vector<uint32_t> simplified, ordered;
        for (size_t s = 0; s < parts_.size(); ++s) {
            const Mesh::Submesh& part = parts_[s];
            const Local& local = locals_[s];
            size_t target = size_t(float(part.indexCount / 3) * share) * 3;
            simplified.resize(part.indexCount);
            // The simplifier's errors are shares of what it is handed: the part.
            float partError = 0, limit = local.scale > 0 ? kMaxRelativeError * scale_ / local.scale : 0;
            size_t kept = meshopt_simplify(simplified.data(), local.indices.data(), part.indexCount, &local.positions[0].x,
                                           local.positions.size(), sizeof(Vec3), target, limit, 0, &partError);
            level.error = std::max(level.error, partError * local.scale);
            simplified.resize(kept);
            for (uint32_t& at : simplified) at = local.welded[at];
            dropFlat(simplified);
            pickCorners(simplified, int(s));
            kept = simplified.size();
            ordered.resize(kept);
            meshopt_optimizeVertexCache(ordered.data(), simplified.data(), kept, mesh_.vertices.size());
            Mesh::Submesh sub = part;
            sub.firstIndex = uint32_t(level.indices.size());
            sub.indexCount = uint32_t(kept);
            level.indices.insert(level.indices.end(), ordered.begin(), ordered.end());
            level.submeshes.push_back(sub);
        }
        if (mesh_.submeshes.empty()) level.submeshes.clear();
        return level;
    }

private:
    // Collapsing along a straight edge can leave a triangle with its corners
    // in a line: it draws nothing, and has no face to light.
    void dropFlat(std::vector<uint32_t>& triangles) const {
        const auto& p = welded_.positions;
        size_t out = 0;
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            Vec3 e1 = p[triangles[t + 1]] - p[triangles[t]], e2 = p[triangles[t + 2]] - p[triangles[t]];
            if (cross(e1, e2).sqrMagnitude() <= 1e-12f * e1.sqrMagnitude() * e2.sqrMagnitude()) continue;
            for (int k = 0; k < 3; ++k) triangles[out++] = triangles[t + size_t(k)];
        }
        triangles.resize(out);
    }

    // The simplifier answers in welded positions; each corner becomes the vertex
    // at that position that belongs to the part and whose normal is nearest the
    // new face's, so flat faces stay lit as faces and keep their own texture
    // coordinates, colour and weights. A triangle the simplifier folded over,
    // facing away from every face it was made of, is dropped: it would show
    // nothing but its back.
    void pickCorners(std::vector<uint32_t>& triangles, int part) const {
        const auto& p = welded_.positions;
        size_t out = 0;
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const uint32_t* at = &triangles[t];
            // Not normalised: only which normal lies nearest it counts.
            Vec3 face = cross(p[at[1]] - p[at[0]], p[at[2]] - p[at[0]]) * facing_;
            uint32_t corner[3];
            float facing = 0;
            for (int k = 0; k < 3; ++k) {
                auto [vertex, along] = nearestFacing(at[k], face, part);
                corner[k] = vertex;
                facing += along;
            }
            if (facing < 0) continue;
            for (uint32_t v : corner) triangles[out++] = v;
        }
        triangles.resize(out);
    }

    // The vertex at a welded position the part has, whose normal lies nearest `face`, and how near.
    std::pair<uint32_t, float> nearestFacing(uint32_t at, Vec3 face, int part) const {
        uint32_t best = welded_.members[welded_.start[at]];
        bool bestOwn = false;
        float bestFacing = -1e30f;
        for (uint32_t m = welded_.start[at]; m < welded_.start[at + 1]; ++m) {
            uint32_t v = welded_.members[m];
            bool own = owner_[v] == part;
            float facing = v < mesh_.normals.size() ? dot(mesh_.normals[v], face) : 0;
            if (own > bestOwn || (own == bestOwn && facing > bestFacing)) {
                best = v;
                bestOwn = own;
                bestFacing = facing;
            }
        }
        return {best, bestFacing};
    }

    const Mesh& mesh_;
    Welded welded_;
    std::vector<Mesh::Submesh> parts_;
    // A part as the simplifier is handed it.
    struct Local {
        std::vector<uint32_t> indices;  // into `positions`
        std::vector<Vec3> positions;    // those the part uses, once each
        std::vector<uint32_t> welded;   // each position's index among the mesh's welded ones
        float scale = 0;                // the part's size, as the simplifier measures it
    };
    std::vector<Local> locals_;
    std::vector<int> owner_;  // the part each vertex is used by
    float facing_ = 1;        // the sign from a face's corner order to its normal
    float scale_ = 0;
};

bool hasArea(const Mesh& mesh) {
    const auto& p = mesh.vertices;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t* c = &mesh.indices[t];
        if (cross(p[c[1]] - p[c[0]], p[c[2]] - p[c[0]]).sqrMagnitude() > 1e-18f) return true;
    }
    return false;
}

}  // namespace

std::vector<MeshLevel> simplifiedLevels(const Mesh& mesh) {
    std::vector<MeshLevel> levels;
    size_t triangles = mesh.indices.size() / 3;
    if (triangles < kMinTrianglesForLevels || !hasArea(mesh)) return levels;
    for (const uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size()) return levels;  // not a mesh to draw in the first place
    LevelBuilder builder(mesh);
    float share = 1;
    for (int k = 0; k < kMaxLevels; ++k) {
        share *= 0.5f;
        MeshLevel level = builder.build(share);
        size_t kept = level.indices.size() / 3;
        if (kept == 0 || float(kept) > kMinSaving * float(triangles)) break;
        triangles = kept;
        levels.push_back(std::move(level));
    }
    return levels;
}

int levelFor(std::span<const float> errors, float pixelsPerUnit, float budget, int current) {
    for (int level = int(errors.size()) - 1; level > 0; --level) {
        float allowed = level > current ? budget * kCoarserMargin : budget;
        if (errors[size_t(level)] * pixelsPerUnit <= allowed) return level;
    }
    return 0;
}

}  // namespace engine
