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
    // One white texel sampled without filtering: flat fills cost the
    // software renderer less with it than with the font atlas's white pixel.
    GLuint white();

private:
    std::string contentDir_;
    std::map<std::string, GLuint> loaded_;
    std::set<std::string> failed_;
    GLuint white_ = 0;
};
