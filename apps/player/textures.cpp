/*
 * Makes GL textures from pictures on first request and finds them by key afterwards. A request
 * goes through the loaded textures, then the known failures, and only then decodes and uploads;
 * the upload picks format, filtering and wrapping from its flags and from whether the driver draws
 * on the CPU. The object owns the textures it hands out, and its destructor needs the GL context
 * still current.
 */
#include "textures.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/log/log.h"
#include "engine/model/model.h"
#include "engine/render/material.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

Textures::~Textures() {
    for (auto& [key, texture] : loaded_) glDeleteTextures(1, &texture.id);
    if (white_) glDeleteTextures(1, &white_);
    if (softDot_) glDeleteTextures(1, &softDot_);
}

GLuint Textures::white() {
    if (white_) return white_;
    const unsigned char texel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    // The default minifying filter expects mip levels; with this single level the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    return white_;
}

GLuint Textures::softDot() {
    if (softDot_) return softDot_;
    constexpr int kSize = 32;
    // White everywhere; the loop writes only alpha, so filtering towards the rim does not darken
    // the colour.
    std::vector<unsigned char> pixels(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Texel centres on a -1..1 square: x 0 gives -0.96875 and x 31 gives 0.96875.
            float dx = (float(x) + 0.5f) / kSize * 2 - 1, dy = (float(y) + 0.5f) / kSize * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1 - r, 0.0f, 1.0f);
            // Eases the fade at both ends: halfway out a is 0.5 and alpha 127. The corners lie
            // beyond radius 1 and clamp to 0.
            pixels[size_t(y * kSize + x) * 4 + 3] = (unsigned char)(a * a * (3 - 2 * a) * 255);
        }
    // Asking for mipmaps also brings the repeat wrap, which shows no seam because the outermost
    // texels have alpha 0.
    softDot_ = upload(pixels.data(), kSize, kSize, false, true);
    return softDot_;
}

bool Textures::softwareRasteriser() {
    // Asked once and kept. A driver that gives no name counts as hardware.
    if (software_ < 0) {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::string name = renderer ? renderer : "";
        software_ = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                    name.find("SwiftShader") != std::string::npos;
    }
    return software_ == 1;
}

GLuint Textures::upload(const unsigned char* rgba, int width, int height, bool srgb, bool mipmaps) {
    bool software = softwareRasteriser();
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Trilinear where the hardware filters; one mip level at a time on the software rasteriser.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    !mipmaps ? GL_LINEAR : software ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The mipmaps flag decides the wrap as well: mipmapped pictures may tile, the others stop at
    // their edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // On the software rasteriser colour pictures are stored undecoded, so shaders must follow
    // decodesInShader().
    glTexImage2D(GL_TEXTURE_2D, 0, srgb && !software ? GL_SRGB8_ALPHA8 : GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        if (anisotropy_ < 0) {
            // An extension on both desktop GL and WebGL 2; without it, trilinear filtering alone.
            // The software rasteriser has it, at a cost of most of a frame: not there.
            anisotropy_ = 0;
            if (!software) {
            GLint count = 0;
            glGetIntegerv(GL_NUM_EXTENSIONS, &count);
            for (GLint i = 0; i < count; ++i) {
                const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
                if (name && std::strstr(name, "texture_filter_anisotropic")) {
                    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy_);
                    break;
                }
            }
            }
        }
        // At most 4 samples, even where the driver offers 16; a limit of 0 or 1 leaves the setting
        // alone.
        if (anisotropy_ > 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisotropy_, 4.0f));
    }
    return id;
}

namespace {

// Model pictures by their asset name; file pictures by their path.
const std::string& keyOf(const engine::Picture& picture) { return picture.encoded ? picture.name() : picture.path; }

}  // namespace

// Texture ids that of() gave earlier for the dropped pictures are invalid afterwards, so callers
// must ask again. Null entries are skipped, and file pictures in the list are ignored since they
// are never dropped here.
void Textures::keepModelPictures(const std::vector<const engine::Picture*>& inUse) {
    std::set<std::string> kept;
    for (const engine::Picture* p : inUse)
        if (p && p->encoded) kept.insert(keyOf(*p));
    std::erase_if(loaded_, [&](auto& entry) {
        auto& [key, texture] = entry;
        if (!texture.fromModel || kept.count(key)) return false;
        // The GL texture goes first, because erasing the entry loses its id.
        glDeleteTextures(1, &texture.id);
        return true;
    });
}

GLuint Textures::of(const engine::Picture& picture) {
    const std::string& key = keyOf(picture);
    if (key.empty()) return 0;
    if (auto it = loaded_.find(key); it != loaded_.end()) return it->second.id;
    // A failure lasts as long as this object, so a picture drawn every frame is not read and
    // logged each time.
    if (failed_.count(key)) return 0;
    if (picture.encoded) {
        // Decoded for the upload only: the pixels live on the GPU, not here.
        std::vector<unsigned char> rgba = engine::decodeModelPicture(picture);
        if (rgba.empty()) {
            engine::log::error("picture {} cannot be decoded", picture.name());
            failed_.insert(key);
            return 0;
        }
        GLuint id = upload(rgba.data(), picture.width, picture.height, picture.srgb, true);
        loaded_[key] = {id, true};
        return id;
    }
    std::string file = contentDir_ + "/" + picture.path;
    int w = 0, h = 0, channels = 0;
    // The 4 makes stb_image return RGBA whatever the file holds, as upload expects.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        engine::log::error("picture {} cannot be read: {}", file, stbi_failure_reason());
        failed_.insert(key);
        return 0;
    }
    // Interface pictures keep their exact pixels; nothing shrinks them in the distance.
    GLuint id = upload(pixels, w, h, false, false);
    stbi_image_free(pixels);
    // Marked as not from a model, which keeps it out of reach of keepModelPictures.
    loaded_[key] = {id, false};
    return id;
}
