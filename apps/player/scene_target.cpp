/*
 * Holds an offscreen picture, colour and depth, that the scene is drawn into and that is then
 * stretched over the window. A frame calls prepare, draws, then calls present; frames that do
 * without the picture call idle, which in time gives its memory back. Two framebuffers share the
 * colour texture, one with the depth attached and one without.
 */
#include "scene_target.h"

#include <stdexcept>
#include <string>

#include "freed_memory.h"
#include "shader_source.h"

namespace {

// One triangle over the whole window, the picture's texture coordinates from its corners.
const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is forced to 1, so whatever blending left in the picture's alpha does not reach the
// window.
const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uPicture, vUv).rgb, 1.0); }
)";

}  // namespace

// The stretch triangle gets its corners from gl_VertexID, so this vertex array stays without
// attributes. A GL context must already be current here.
SceneTarget::SceneTarget() { glGenVertexArrays(1, &emptyVao_); }

SceneTarget::~SceneTarget() {
    release();
    glDeleteVertexArrays(1, &emptyVao_);
}

// Zeroing the names makes a second call harmless, and zeroing the size makes the next prepare
// build everything again.
void SceneTarget::release() {
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (colourFbo_) glDeleteFramebuffers(1, &colourFbo_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteTextures(1, &depth_);
    sceneFbo_ = colourFbo_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

// Counts the calls since the last prepare, which resets the count. If kIdleFrames were 3, the
// third call in a row would release; after that colour_ is 0 and further calls return at once.
void SceneTarget::idle() {
    if (!colour_ || ++idleFrames_ < kIdleFrames) return;
    release();
    returnFreedMemory();
}

void SceneTarget::prepare(int width, int height) {
    idleFrames_ = 0;
    if (!stretch_)
        stretch_ = std::make_unique<Shader>(glslSource("", kStretchVertex).c_str(), glslSource("", kStretchFragment).c_str());
    if (width != width_ || height != height_) {
        release();
        width_ = width;
        height_ = height;
        glActiveTexture(GL_TEXTURE0);
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        sampleClamped(GL_LINEAR);
        // Depth is read texel by texel (ES 3.0 does not filter depth pictures).
        glGenTextures(1, &depth_);
        glBindTexture(GL_TEXTURE_2D, depth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        sampleClamped(GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &sceneFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
        GLenum complete = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // Sampling a depth texture attached to the bound framebuffer is undefined, so passes that
        // read the depth need this one, with colour alone.
        glGenFramebuffers(1, &colourFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, colourFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        if (complete != GL_FRAMEBUFFER_COMPLETE || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            // Released before throwing, so no half-built picture is kept and a later prepare tries
            // again.
            release();
            throw std::runtime_error("the scene's offscreen picture cannot be made (framebuffer status " +
                                     std::to_string(complete) + ")");
        }
    }
    bindScene();
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneTarget::present(int windowWidth, int windowHeight) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    // Drawing the scene may leave these states on, and each could drop or alter pixels of the
    // stretched picture. They are not restored afterwards.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    stretch_->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glUniform1i(stretch_->uniform("uPicture"), 0);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}
