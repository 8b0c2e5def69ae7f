#pragma once
// The windowed player run under Xvfb over a content folder a test writes,
// and the screenshots it takes there.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/vec.h"

namespace e2e {

// Why the windowed player cannot run here, or nothing when it can.
std::string playerUnavailable();

// A screenshot read back, rows top down, three bytes a pixel; empty when unreadable.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // 0..1 channels at a pixel given from the bottom left, as screen points are (held inside the picture).
    std::array<float, 3> at(engine::Vec3 screen) const;
};
Picture readPicture(const std::filesystem::path& png);

// A content folder of the test's own, named for its process, emptied first.
class PlayerFolder {
public:
    explicit PlayerFolder(const std::string& prefix);
    const std::filesystem::path& dir() const { return dir_; }
    void write(const std::string& name, const std::string& bytes) const;
    // The command that plays `<script>.txt` of the folder in a 1280x720 window on
    // its scene Shot (output to `<script>.out`), with `options` for the player.
    std::string command(const std::string& script, const std::string& options = "") const;

private:
    std::filesystem::path dir_;
};

}  // namespace e2e
