// Skinned characters: 100 riflemen (the real model, 25 nodes, 7 clips)
// sampled and cross-faded by their animators each frame, and the joint
// matrices the renderer uploads for them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/animator.h"
#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kCharacters = 100;

// A scene of riflemen in a grid, on the shipped model and controller.
struct Crowd {
    // Named after the process id, so two runs at the same time don't share a folder.
    fs::path root;
    std::shared_ptr<content::Content> content;
    World world;
    // Borrowed from objects in the world's scene, so these and the bodies hold only while that
    // scene stays loaded.
    std::vector<Animator*> animators;
    std::vector<MeshRenderer*> bodies;

    Crowd() {
        log::setEcho(false);
        root = fs::temp_directory_path() / ("longshot-crowd-" + std::to_string(::getpid()));
        fs::create_directories(root / "scenes");
        // Linked into the shipped content rather than copied. The exists check matters because
        // making a link over an existing name throws.
        for (const char* folder : {"models", "animations"})
            if (!fs::exists(root / folder)) fs::create_directory_symlink(fs::path(LONGSHOT_CONTENT_DIR) / folder, root / folder);
        std::string objects;
        // Ten to a row, 2 units apart: i = 37 stands at x = 37 % 10 * 2 = 14, z = 37 / 10 * 2 = 6.
        for (int i = 0; i < kCharacters; ++i)
            objects += std::string(i ? "," : "") + R"({"id": "r)" + std::to_string(i) + R"(", "name": "Rifleman", "model": "models/characters/Rifleman", "position": [)" +
                       std::to_string(i % 10 * 2) + ", 0, " + std::to_string(i / 10 * 2) +
                       R"(], "components": [{"type": "Animator", "fields": {"controller": "animations/enemies/Gun 1"}}]})";
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the content library reads it.
        std::ofstream(root / "scenes/Crowd.json") << R"({"objects": [)" + objects + "]}";
        content = std::make_shared<content::Content>(root);
        content->loadScene(world, "Crowd");
        for (auto& o : world.scene().objects()) {
            if (auto* a = o->getComponent<Animator>()) animators.push_back(a);
            if (auto* r = o->getComponent<MeshRenderer>(); r && !r->bones.empty()) bodies.push_back(r);
        }
    }
    // remove_all deletes symbolic links without following them, so the shipped models and
    // animations stay.
    ~Crowd() { fs::remove_all(root); }
};

// Every character changes state every 20 frames, so a tenth of the frames blend two clips.
void SampleAndBlend100Characters(benchmark::State& state) {
    Crowd crowd;
    const char* triggers[] = {"Walk", "Run", "Idle", "Fire"};
    long frame = 0;
    for (auto _ : state) {
        // Adding i spreads the four triggers over the crowd: at frame 40 character 3 gets (2 + 3)
        // % 4 = 1, Run, and at frame 60 Idle.
        if (frame % 20 == 0)
            for (size_t i = 0; i < crowd.animators.size(); ++i) crowd.animators[i]->fireTrigger(triggers[(frame / 20 + long(i)) % 4]);
        crowd.world.step(1.0f / 60);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(SampleAndBlend100Characters)->Unit(benchmark::kMillisecond);

void JointMatrices100Characters(benchmark::State& state) {
    Crowd crowd;
    // One step lets the animators pose the bones first; it stays outside the loop so that only the
    // matrices are timed.
    crowd.world.step(1.0f / 60);
    std::vector<Mat4> joints;
    for (auto _ : state) {
        for (MeshRenderer* r : crowd.bodies) r->jointMatrices(joints);
        benchmark::DoNotOptimize(joints.data());
    }
    // Counts characters, not bodies, so the rate doesn't depend on how many skinned renderers each
    // model has.
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(JointMatrices100Characters)->Unit(benchmark::kMillisecond);

}  // namespace
