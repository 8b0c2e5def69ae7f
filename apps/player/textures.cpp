#include "textures.h"

#include <stb_image.h>

#include "engine/log/log.h"
#include "engine/render/material.h"

Textures::~Textures() {
    for (auto& [path, id] : loaded_) glDeleteTextures(1, &id);
    if (white_) glDeleteTextures(1, &white_);
}

GLuint Textures::white() {
    if (white_) return white_;
    const unsigned char texel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    return white_;
}

GLuint Textures::of(const engine::Picture& picture) {
    if (picture.path.empty()) return 0;
    if (auto it = loaded_.find(picture.path); it != loaded_.end()) return it->second;
    if (failed_.count(picture.path)) return 0;
    std::string file = contentDir_ + "/" + picture.path;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        engine::log::error("picture {} cannot be read: {}", file, stbi_failure_reason());
        failed_.insert(picture.path);
        return 0;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    loaded_[picture.path] = id;
    return id;
}
