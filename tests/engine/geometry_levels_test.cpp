#include <gtest/gtest.h>

#include <cmath>

#include "engine/geometry/mesh_levels.h"
#include "engine/math/scalar.h"

using namespace engine;

namespace {

// The engine winds its meshes clockwise seen from the front; a mesh wound the
// other way round against its normals keeps its own way in its levels.
enum class Winding { Engine, Reversed };

// Turns each triangle to the winding asked for, its corners' order against the face's normal.
void wind(Mesh& mesh, Winding winding) {
    if (winding == Winding::Reversed)
        for (size_t i = 0; i < mesh.indices.size(); i += 3) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
}

// How a triangle faces, by its corners' order, as the mesh's winding has it.
Vec3 faceOf(const Mesh& mesh, const uint32_t* c, Winding winding) {
    Vec3 face = cross(mesh.vertices[c[1]] - mesh.vertices[c[0]], mesh.vertices[c[2]] - mesh.vertices[c[0]]);
    return winding == Winding::Engine ? face : face * -1.0f;
}

// A ball as the art pipeline's low-poly models come: flat-shaded (three
// vertices of its own per face, with the face's normal), textured, coloured
// and skinned to two bones blended by height, in two parts: the upper half
// with material 3, the lower with material 7.
Mesh flatShadedBall(Winding winding = Winding::Engine, int segments = 48, int rings = 24) {
    Mesh mesh;
    auto at = [&](int s, int r) {
        if (r == 0 || r == rings) return Vec3{0, r == 0 ? 1.0f : -1.0f, 0};  // the poles, one point each
        s %= segments;
        float yaw = 360.0f * float(s) / float(segments) * kDeg2Rad, pitch = (90.0f - 180.0f * float(r) / float(rings)) * kDeg2Rad;
        return Vec3{std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
    };
    for (int half = 0; half < 2; ++half) {
        Mesh::Submesh part{uint32_t(mesh.indices.size()), 0, half == 0 ? 3 : 7};
        Color colour = half == 0 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
        for (int r = half * rings / 2; r < (half + 1) * rings / 2; ++r)
            for (int s = 0; s < segments; ++s) {
                Vec3 q[4] = {at(s, r), at(s + 1, r), at(s + 1, r + 1), at(s, r + 1)};
                for (auto tri : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
                    Vec3 a = q[tri[0]], b = q[tri[1]], c = q[tri[2]];
                    Vec3 face = cross(b - a, c - a);
                    if (face.sqrMagnitude() < 1e-12f) continue;  // at the poles
                    face = face * (1 / face.magnitude());
                    if (dot(face, a) < 0) std::swap(b, c), face = face * -1.0f;
                    for (Vec3 p : {a, b, c}) {
                        mesh.indices.push_back(uint32_t(mesh.vertices.size()));
                        mesh.vertices.push_back(p);
                        mesh.normals.push_back(face);
                        mesh.uvs.push_back({float(s) / float(segments), float(r) / float(rings)});
                        mesh.colors.push_back(colour);
                        float up = (p.y + 1) * 0.5f;
                        mesh.joints.push_back({0, 1, 0, 0});
                        mesh.weights.push_back({up, 1 - up, 0, 0});
                    }
                }
            }
        part.indexCount = uint32_t(mesh.indices.size()) - part.firstIndex;
        mesh.submeshes.push_back(part);
    }
    wind(mesh, winding);
    return mesh;
}

// A box 2 x 2 x 2, each side cut into cells x cells squares (a power of two,
// so the sides meet at the very same points), flat-shaded,
// with no parts: its sides are planes that fall to two triangles each.
Mesh cutBox(Winding winding, int cells = 16) {
    Mesh mesh;
    const Vec3 normals[] = {Vec3::right(), Vec3::left(), Vec3::up(), Vec3::down(), Vec3::forward(), Vec3::back()};
    for (Vec3 n : normals) {
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3::right() : Vec3::up(), w = cross(n, u);
        auto at = [&](int i, int j) { return n + u * (2.0f * float(i) / float(cells) - 1) + w * (2.0f * float(j) / float(cells) - 1); };
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j) {
                Vec3 q[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                for (auto tri : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
                    Vec3 a = q[tri[0]], b = q[tri[1]], c = q[tri[2]];
                    if (dot(cross(b - a, c - a), n) < 0) std::swap(b, c);
                    for (Vec3 p : {a, b, c}) {
                        mesh.indices.push_back(uint32_t(mesh.vertices.size()));
                        mesh.vertices.push_back(p);
                        mesh.normals.push_back(n);
                    }
                }
            }
    }
    wind(mesh, winding);
    return mesh;
}

struct Bounds {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    void add(Vec3 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
};

}  // namespace

// The renderer asks once per mesh; each level is drawn over the mesh's own
// vertices, part by part, with the part's material.
TEST(MeshLevels, EachLevelHalvesTheTrianglesAndKeepsPartsBoundsAndWeights) {
    for (Winding winding : {Winding::Engine, Winding::Reversed}) {
        SCOPED_TRACE(winding == Winding::Engine ? "engine winding" : "reversed winding");
        Mesh ball = flatShadedBall(winding);
        size_t triangles = ball.indices.size() / 3;
        auto levels = simplifiedLevels(ball);
        ASSERT_GE(levels.size(), 3u) << "a smooth ball of " << triangles << " triangles simplifies well";

        Bounds full;
        for (Vec3 p : ball.vertices) full.add(p);
        float previousError = 0;
        for (size_t k = 0; k < levels.size(); ++k) {
            const MeshLevel& level = levels[k];
            SCOPED_TRACE("level " + std::to_string(k));
            size_t kept = level.indices.size() / 3;
            EXPECT_LE(kept, triangles * 8 / 10) << "fewer triangles than the level before";
            EXPECT_GE(kept, (ball.indices.size() / 3) >> (k + 2)) << "about half as many, not all gone";
            triangles = kept;
            EXPECT_GE(level.error, previousError);
            EXPECT_LT(level.error, 0.1f) << "within a twentieth of the ball's size";
            previousError = level.error;

            // The parts in order with their materials, their ranges covering the list.
            ASSERT_EQ(level.submeshes.size(), 2u);
            EXPECT_EQ(level.submeshes[0].material, 3);
            EXPECT_EQ(level.submeshes[1].material, 7);
            EXPECT_EQ(level.submeshes[0].firstIndex, 0u);
            EXPECT_EQ(level.submeshes[1].firstIndex, level.submeshes[0].indexCount);
            EXPECT_EQ(level.submeshes[1].firstIndex + level.submeshes[1].indexCount, level.indices.size());
            EXPECT_GT(level.submeshes[0].indexCount, 0u);
            EXPECT_GT(level.submeshes[1].indexCount, 0u);

            Bounds bounds;
            size_t inward = 0;
            for (size_t part = 0; part < 2; ++part) {
                const auto& sub = level.submeshes[part];
                Color own = ball.colors[ball.indices[ball.submeshes[part].firstIndex]];
                for (uint32_t i = sub.firstIndex; i < sub.firstIndex + sub.indexCount; i += 3) {
                    const uint32_t* c = &level.indices[i];
                    ASSERT_LT(std::max({c[0], c[1], c[2]}), ball.vertices.size());
                    Vec3 face = faceOf(ball, c, winding);
                    ASSERT_GT(face.sqrMagnitude(), 0) << "no triangle without area";
                    if (dot(face, ball.vertices[c[0]]) <= 0) ++inward;
                    for (int corner = 0; corner < 3; ++corner) {
                        uint32_t v = c[corner];
                        bounds.add(ball.vertices[v]);
                        EXPECT_EQ(ball.colors[v].r, own.r) << "a corner of the part's own";
                        const auto& w = ball.weights[v];
                        EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1, 1e-5f);
                    }
                }
            }
            EXPECT_EQ(inward, 0u) << "still wound to face outwards";
            for (float gap : {full.lo.x - bounds.lo.x, full.lo.y - bounds.lo.y, full.lo.z - bounds.lo.z,
                              bounds.hi.x - full.hi.x, bounds.hi.y - full.hi.y, bounds.hi.z - full.hi.z})
                EXPECT_NEAR(gap, 0, 1.5f * level.error) << "the bounds stay near, by the simplifier's estimate of its error";
        }
    }
}

// Split per face, a corner could take the normal of any face meeting there:
// the side of the box it lies in must be the one it lights as.
TEST(MeshLevels, FlatSidesStayLitAsTheirOwnFaceWithoutError) {
    for (Winding winding : {Winding::Engine, Winding::Reversed}) {
        SCOPED_TRACE(winding == Winding::Engine ? "engine winding" : "reversed winding");
        Mesh box = cutBox(winding);
        auto levels = simplifiedLevels(box);
        ASSERT_FALSE(levels.empty());
        EXPECT_LE(levels.back().indices.size() / 3, box.indices.size() / 3 / 16);
        for (const MeshLevel& level : levels) {
            EXPECT_TRUE(level.submeshes.empty()) << "a mesh without parts gives levels without parts";
            EXPECT_NEAR(level.error, 0, 1e-4f);
            for (size_t i = 0; i < level.indices.size(); i += 3) {
                const uint32_t* c = &level.indices[i];
                Vec3 face = faceOf(box, c, winding);
                face = face * (1 / face.magnitude());
                for (int corner = 0; corner < 3; ++corner)
                    ASSERT_GT(dot(box.normals[c[corner]], face), 0.999f) << "triangle " << i / 3 << ", corner " << corner;
            }
        }
    }
}

TEST(MeshLevels, SmallOrDegenerateMeshesAreLeftAsTheyAre) {
    Mesh point;  // enough triangles, all at one point
    point.vertices.assign(900, Vec3{1, 2, 3});
    point.normals.assign(900, Vec3::up());
    for (uint32_t i = 0; i < 900; ++i) point.indices.push_back(i);
    Mesh line = point;  // or along one line
    for (size_t i = 0; i < line.vertices.size(); ++i) line.vertices[i] = Vec3{float(i), 0, 0};
    Mesh broken = flatShadedBall();  // an index past its vertices
    broken.indices[5] = uint32_t(broken.vertices.size());
    Mesh small = flatShadedBall(Winding::Engine, 8, 6);

    struct Case {
        const char* name;
        const Mesh& mesh;
    } cases[] = {{"cube", *Mesh::primitive(Mesh::Primitive::Cube)},
                 {"a ball under the triangle count", small},
                 {"every vertex at one point", point},
                 {"every vertex on one line", line},
                 {"an index past the vertices", broken}};
    for (const Case& c : cases) EXPECT_TRUE(simplifiedLevels(c.mesh).empty()) << c.name;
}

TEST(MeshLevels, TheLevelDrawnIsTheCoarsestWithinBudgetAndHoldsNearItsEdge) {
    const float errors[] = {0, 0.01f, 0.02f, 0.04f};  // mesh units
    struct Case {
        float pixelsPerUnit;
        int current, expected;
    } cases[] = {
        {1000, 0, 0},  // close: 10 pixels of error at the first level
        {10, 0, 3},    // far: 0.4 pixels at the coarsest
        {0, 2, 3},     // no size at all
        {40, 2, 2},    // 0.8 pixels at level 2: within the budget, kept
        {40, 1, 1},    // but not within the margin to go coarser
        {40, 3, 2},    // 1.6 pixels at level 3: finer at once
        {30, 1, 2},    // 0.6 pixels at level 2: well within, coarser
    };
    for (const Case& c : cases)
        EXPECT_EQ(levelFor(errors, c.pixelsPerUnit, 1.0f, c.current), c.expected)
            << c.pixelsPerUnit << " pixels a unit, from level " << c.current;
    EXPECT_EQ(levelFor(std::span<const float>(errors, 1), 0, 1.0f, 0), 0) << "a mesh without levels";
}
