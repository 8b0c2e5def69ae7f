#pragma once
// Pictures from content as OpenGL textures, read once per file with stb_image.
#include <map>
#include <set>
#include <string>

#include "gl.h"

namespace engine {
class Picture;
}

class Textures {
public:
    explicit Textures(std::string contentDir) : contentDir_(std::move(contentDir)) {}
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;

    // The picture's texture, or 0 for a flat colour or a file that cannot be
    // read (logged once per file).
    GLuint of(const engine::Picture& picture);

private:
    std::string contentDir_;
    std::map<std::string, GLuint> loaded_;
    std::set<std::string> failed_;
};
