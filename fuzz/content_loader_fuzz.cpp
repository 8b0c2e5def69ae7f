// Feeds arbitrary bytes to the content loader as a scene file (with one
// included part, one asset and one model file) and loads it into a world: a
// malformed file must end in a LoadError, never in a crash.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"

namespace fs = std::filesystem;

namespace {

fs::path folder() {
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("longshot-fuzz-" + std::to_string(getpid()));
        fs::create_directories(d / "scenes/F");
        fs::create_directories(d / "pictures");
        fs::create_directories(d / "models");
        std::ofstream(d / "pictures/red.json") << R"({"kind": "Picture", "color": [1, 0, 0]})";
        engine::log::setEcho(false);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fs::path dir = folder();
    std::string text(reinterpret_cast<const char*>(data), size);
    // The scene, then (after \x01) its included part, then (after \x02) models/F.glb, which the scene may name.
    size_t model = text.find('\x02');
    std::ofstream(dir / "models/F.glb", std::ios::trunc | std::ios::binary) << (model == std::string::npos ? "" : text.substr(model + 1));
    text = text.substr(0, model);
    size_t cut = text.find('\x01');
    std::ofstream(dir / "scenes/F.json", std::ios::trunc) << text.substr(0, cut);
    std::ofstream(dir / "scenes/F/part.json", std::ios::trunc) << (cut == std::string::npos ? "{}" : text.substr(cut + 1));
    auto content = std::make_shared<engine::content::Content>(dir);
    engine::World world;
    try {
        content->loadScene(world, "F");
        world.step(1.0f / 60.0f);
    } catch (const engine::content::LoadError&) {
    }
    engine::log::takeCaptured();
    return 0;
}
