/*
 * Builds the six primitive meshes in code and hands out shared pointers to them. Builder gathers
 * vertices with their normals and orders each triangle's corners by those normals, so the shape
 * functions need not care about winding. Round shapes are lists of rings that lathe joins into a
 * skin. Vertices are repeated where surfaces meet at a hard edge, since each vertex has one
 * normal.
 */
#include "engine/geometry/mesh.h"

#include <cmath>
#include <initializer_list>

#include "engine/math/scalar.h"

namespace engine {
namespace {

constexpr int kSegments = 24;  // around the Y axis
constexpr int kRings = 12;     // pole to pole

class Builder {
public:
    uint32_t vertex(Vec3 p, Vec3 n) {
        mesh_->vertices.push_back(p);
        mesh_->normals.push_back(n.normalized());
        return uint32_t(mesh_->vertices.size() - 1);
    }
    // Adds the triangle wound clockwise as seen from the side its normals face
    // (in a left-handed frame: cross(b - a, c - a) along the normal); drops slivers.
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = mesh_->vertices;
        const auto& n = mesh_->normals;
        Vec3 face = cross(v[b] - v[a], v[c] - v[a]);
        // The squared length is (2 x area) squared, so triangles under about 5e-7 in area go. This
        // removes the flat half of each quad at a sphere's pole, where a ring has shrunk to a
        // point.
        if (face.sqrMagnitude() < 1e-12f) return;
        if (dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
        mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
    }
    // The corners must run round the outline, either way, because the split is along a to c.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    void uvs(std::initializer_list<Vec2> uv) { mesh_->uvs.assign(uv); }
    std::shared_ptr<Mesh> done(const char* name) {
        mesh_->setName(name);
        return std::move(mesh_);
    }

private:
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

// Starts at +Z and turns towards +X: 90 degrees with radius 1 gives (1, y, 0).
Vec3 around(float degrees, float radius, float y) {
    float a = degrees * kDeg2Rad;
    return {std::sin(a) * radius, y, std::cos(a) * radius};
}

std::shared_ptr<Mesh> cube() {
    Builder b;
    const Vec3 normals[] = {Vec3::right(), Vec3::left(), Vec3::up(), Vec3::down(), Vec3::forward(), Vec3::back()};
    for (Vec3 n : normals) {
        // Two axes across the face.
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3::right() : Vec3::up();
        // On the top and bottom faces, up would be parallel to n and make this product zero, hence
        // right as u there.
        Vec3 w = cross(n, u);
        Vec3 c = n * 0.5f;
        b.quad(b.vertex(c + (u + w) * 0.5f, n), b.vertex(c + (u - w) * 0.5f, n), b.vertex(c - (u + w) * 0.5f, n),
               b.vertex(c - (u - w) * 0.5f, n));
    }
    return b.done("Cube");
}

// Rings of a round body from top to bottom; each ring is (radius, y, normal elevation in degrees).
struct Ring {
    float radius, y, elevation;
};

void lathe(Builder& b, const std::vector<Ring>& rings) {
    std::vector<std::vector<uint32_t>> ids;
    for (const Ring& r : rings) {
        std::vector<uint32_t> row;
        float e = r.elevation * kDeg2Rad;
        // One vertex more than segments: the last lies on the first at 360 degrees, so s + 1 below
        // needs no wrap to 0.
        for (int s = 0; s <= kSegments; ++s) {
            float deg = 360.0f * float(s) / kSegments;
            Vec3 flat = around(deg, 1, 0);
            Vec3 n = flat * std::cos(e) + Vec3::up() * std::sin(e);
            row.push_back(b.vertex(around(deg, r.radius, r.y), n));
        }
        ids.push_back(std::move(row));
    }
    for (size_t i = 0; i + 1 < ids.size(); ++i)
        for (int s = 0; s < kSegments; ++s)
            b.quad(ids[i][s], ids[i][s + 1], ids[i + 1][s + 1], ids[i + 1][s]);
}

std::vector<Ring> hemisphere(bool top, float radius, float yOffset) {
    std::vector<Ring> out;
    int half = kRings / 2;
    for (int i = 0; i <= half; ++i) {
        // Steps of 15 degrees: the top half runs from 90 to 0, the bottom from 0 to -90. With
        // radius 0.5, the ring at 60 has radius 0.25 and lies 0.433 above yOffset.
        float elev = top ? 90.0f - 90.0f * float(i) / half : -90.0f * float(i) / half;
        float e = elev * kDeg2Rad;
        out.push_back({radius * std::cos(e), yOffset + radius * std::sin(e), elev});
    }
    return out;
}

std::shared_ptr<Mesh> sphere() {
    Builder b;
    auto rings = hemisphere(true, 0.5f, 0);
    auto lower = hemisphere(false, 0.5f, 0);
    // Both halves have the equator ring, so the lower one's is skipped, leaving 13 rings.
    rings.insert(rings.end(), lower.begin() + 1, lower.end());
    lathe(b, rings);
    return b.done("Sphere");
}

std::shared_ptr<Mesh> capsule() {
    Builder b;
    auto rings = hemisphere(true, 0.5f, 0.5f);
    auto lower = hemisphere(false, 0.5f, -0.5f);
    // Here both equators stay, at y 0.5 and -0.5: the strip between them is the straight side.
    rings.insert(rings.end(), lower.begin(), lower.end());
    lathe(b, rings);
    return b.done("Capsule");
}

void cap(Builder& b, float y, Vec3 n) {
    uint32_t centre = b.vertex({0, y, 0}, n);
    std::vector<uint32_t> rim;
    // The rim is not shared with the cylinder's wall, whose normals point sideways; sharing would
    // smear the shading across the edge.
    for (int s = 0; s <= kSegments; ++s) rim.push_back(b.vertex(around(360.0f * float(s) / kSegments, 0.5f, y), n));
    for (int s = 0; s < kSegments; ++s) b.triangle(centre, rim[s], rim[s + 1]);
}

std::shared_ptr<Mesh> cylinder() {
    Builder b;
    lathe(b, {{0.5f, 1, 0}, {0.5f, -1, 0}});
    cap(b, 1, Vec3::up());
    cap(b, -1, Vec3::down());
    return b.done("Cylinder");
}

std::shared_ptr<Mesh> plane() {
    Builder b;
    constexpr int cells = 10;
    std::vector<uint32_t> ids;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) ids.push_back(b.vertex({float(x) - 5, 0, float(z) - 5}, Vec3::up()));
    // Rows of 11 vertices: at(2, 3) is ids[35].
    auto at = [&](int x, int z) { return ids[size_t(z * (cells + 1) + x)]; };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) b.quad(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
    return b.done("Plane");
}

std::shared_ptr<Mesh> quad() {
    Builder b;
    Vec3 n = Vec3::back();
    b.quad(b.vertex({-0.5f, -0.5f, 0}, n), b.vertex({0.5f, -0.5f, 0}, n), b.vertex({0.5f, 0.5f, 0}, n),
           b.vertex({-0.5f, 0.5f, 0}, n));
    // A picture on a quad (a decal, a sign) shows whole and upright.
    b.uvs({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    return b.done("Quad");
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::primitive(Primitive p) {
    // All six are built at the first call, under the language's thread-safe initialisation of
    // statics. The order must follow enum Primitive, whose value is the index.
    static const std::shared_ptr<const Mesh> meshes[] = {cube(), sphere(), capsule(), cylinder(), plane(), quad()};
    return meshes[int(p)];
}

}  // namespace engine
