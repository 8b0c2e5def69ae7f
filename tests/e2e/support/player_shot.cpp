/*
 * Prepares runs of the windowed player on a virtual display and reads its screenshots back. A
 * PlayerFolder holds the content and script that write puts there, and command returns a shell
 * line that plays them, without running it. A script must be written before its command is run.
 */
#include "player_shot.h"

#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace e2e {

std::string playerUnavailable() {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) return "xvfb-run is not installed";
    if (!fs::exists(fs::path(LONGSHOT_BIN_DIR) / "longshot")) return "the windowed player is not built";
    return "";
}

std::array<float, 3> Picture::at(engine::Vec3 screen) const {
    // Screen points count up from the bottom, rows down from the top: at height 720, y 0 is row
    // 719. The picture must not be empty.
    int x = std::clamp(int(screen.x), 0, width - 1), y = std::clamp(height - 1 - int(screen.y), 0, height - 1);
    const unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

Picture readPicture(const fs::path& png) {
    Picture pic;
    int channels = 0;
    unsigned char* data = stbi_load(png.c_str(), &pic.width, &pic.height, &channels, 3);
    if (!data) return {};
    pic.rgb.assign(data, data + size_t(pic.width) * size_t(pic.height) * 3);
    stbi_image_free(data);
    return pic;
}

PlayerFolder::PlayerFolder(const std::string& prefix) : dir_(fs::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
    // Nothing is created here; the folder appears with the first write.
    fs::remove_all(dir_);
}

void PlayerFolder::write(const std::string& name, const std::string& bytes) const {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
}

std::string PlayerFolder::command(const std::string& script, const std::string& options) const {
    return "LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 1280x720x24' \"" + std::string(LONGSHOT_BIN_DIR) +
           "/longshot\" --window 1280x720 " + options + " --content \"" + dir_.string() + "\" --scene Shot --script \"" +
           (dir_ / (script + ".txt")).string() + "\" > \"" + (dir_ / (script + ".out")).string() + "\" 2>&1";
}

}  // namespace e2e
