// Levels of detail: what making a mesh's coarser index lists costs, once per
// mesh, when the player first uploads it. The shipped rifleman (4,616
// triangles in 9 parts, skinned) and the first level's scenery (one mesh of
// 5,330 triangles).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/geometry/mesh_levels.h"
#include "engine/log/log.h"
#include "engine/model/model.h"

using namespace engine;

namespace {

void simplify(benchmark::State& state, const char* file) {
    log::setEcho(false);
    auto model = loadModel(std::string(LONGSHOT_CONTENT_DIR) + "/models/" + file, "bench");
    const Mesh& mesh = *model->meshes.at(0);
    std::vector<MeshLevel> made;
    for (auto _ : state) {
        made = simplifiedLevels(mesh);
        benchmark::DoNotOptimize(made.data());
    }
    state.counters["triangles"] = double(mesh.indices.size() / 3);
    state.counters["levels"] = double(made.size());
    for (size_t k = 0; k < made.size(); ++k) {
        state.counters["level" + std::to_string(k + 1) + "_triangles"] = double(made[k].indices.size() / 3);
        state.counters["level" + std::to_string(k + 1) + "_error_mm"] = double(made[k].error) * 1000;
    }
}

}  // namespace

BENCHMARK_CAPTURE(simplify, Rifleman, "characters/Rifleman.glb")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simplify, LevelScenery, "world/levels/Level 1.glb")->Unit(benchmark::kMillisecond);
