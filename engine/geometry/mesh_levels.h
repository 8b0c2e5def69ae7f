#pragma once
// Levels of detail: coarser index lists of a mesh, for drawing it where it
// covers few pixels. Made once per mesh (the renderer makes them the first
// time it draws a mesh small on screen) and chosen per draw by how large each
// level's error would look on screen.
//   auto levels = engine::simplifiedLevels(mesh);
//   // levels[0] has about half the triangles, each next one half again
#include <span>
#include <vector>

#include "engine/geometry/mesh.h"

namespace engine {

// A level is an index list over the mesh's own vertices, not a vertex set of
// its own: every corner it keeps is one of the mesh's vertices, with that
// vertex's normal, texture coordinates, colour and skin weights as they are.
// So a level costs only its indices, one vertex buffer serves every level,
// and nothing is interpolated that could drift (weights that no longer sum to
// 1, texture coordinates across a seam).
struct MeshLevel {
    std::vector<uint32_t> indices;               // three per triangle, wound as the mesh's
    std::vector<Mesh::Submesh> submeshes;        // the mesh's, in order, with ranges into `indices`
    float error = 0;                             // how far its surface strays from the mesh's, mesh units
};

// Below this many triangles a mesh is drawn as it is at every distance: it
// costs little whole.
constexpr size_t kMinTrianglesForLevels = 256;

// Levels of about 1/2, 1/4, 1/8 and 1/16 of the triangles, stopping early
// where one would stray too far from the mesh's shape or hardly saves
// anything. None for a mesh under kMinTrianglesForLevels triangles, or whose
// triangles have no area.
std::vector<MeshLevel> simplifiedLevels(const Mesh& mesh);

// Which level to draw: the coarsest whose error, at `pixelsPerUnit` (the
// pixels one mesh unit spans where it is seen), stays within `budget` pixels.
// `errors` has one per level, the mesh itself first (0), each next coarser.
// A level coarser than `current` must stay well within the budget, so a mesh
// standing where two levels meet does not flicker between them.
int levelFor(std::span<const float> errors, float pixelsPerUnit, float budget, int current);

}  // namespace engine
