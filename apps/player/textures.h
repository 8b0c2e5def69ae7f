#pragma once
// Pictures as OpenGL textures: files from content read once with stb_image,
// pictures that came inside model files uploaded from their pixels. Colour
// pictures are sRGB textures (sampled as linear light), data pictures
// (normal maps) plain; both mipmapped, with anisotropic filtering where the
// driver offers it.
#include <map>
#include <set>
#include <string>
#include <vector>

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
    // Lets go of the textures of model pictures that are not in `inUse` (the
    // scenery of a level left behind); one drawn again is decoded again.
    // Interface and effect pictures from files stay: they are few and small.
    void keepModelPictures(const std::vector<const engine::Picture*>& inUse);
    // One white texel sampled without filtering: flat fills cost the
    // software renderer less with it than with the font atlas's white pixel.
    GLuint white();
    // A round spot fading out to its rim: the default particle.
    GLuint softDot();
    // True on a software rasteriser, where decoding sRGB per texel costs a
    // third of the frame: colour pictures are then plain textures and the
    // shader squares what it samples (gamma 2, near enough to sRGB).
    bool decodesInShader() { return softwareRasteriser(); }
    // The driver draws on the CPU (llvmpipe, softpipe, SwiftShader).
    bool softwareRasteriser();

private:
    GLuint upload(const unsigned char* rgba, int width, int height, bool srgb, bool mipmaps);

    struct Loaded {
        GLuint id = 0;
        bool fromModel = false;
    };

    std::string contentDir_;
    std::map<std::string, Loaded> loaded_;
    std::set<std::string> failed_;
    GLuint white_ = 0, softDot_ = 0;
    float anisotropy_ = -1;  // the driver's most, read on first use; 0 without the extension
    int software_ = -1;  // unknown until first asked
};
