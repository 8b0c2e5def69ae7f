#pragma once
// The picture the 3D views are drawn into when they cannot go straight to the
// window: at a share of the window's pixels (the options' resolution scale,
// scaled up afterwards while the interface stays sharp), or at full size when
// particles need the scene's depth to soften where they meet it.
//   target.prepare(w, h);  target.bindScene();  ...draw...  target.present(w, h);
// Frames drawn straight to the window call idle(): a picture left unused for a
// few seconds (particles come and go with each shot) is let go.
#include <memory>

#include "gl.h"
#include "shader.h"

class SceneTarget {
public:
    SceneTarget();
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Sizes the picture (made again only when the size changes) and clears it black.
    void prepare(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Colour and depth, for the solid meshes, the sky and see-through meshes.
    void bindScene() const { glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_); }
    // Colour only, so the depth can be read while particles blend in over it.
    void bindColourOnly() const { glBindFramebuffer(GL_FRAMEBUFFER, colourFbo_); }
    GLuint depth() const { return depth_; }

    // Back to the window, the picture stretched over all of it (filtered).
    void present(int windowWidth, int windowHeight);

    // A frame that did not need the picture.
    void idle();
    bool holdsPicture() const { return colour_ != 0; }

    // Unused frames after which the picture is let go: about three seconds.
    static constexpr int kIdleFrames = 180;

private:
    void release();

    std::unique_ptr<Shader> stretch_;  // built with the first picture
    GLuint emptyVao_ = 0;
    GLuint colour_ = 0, depth_ = 0, sceneFbo_ = 0, colourFbo_ = 0;
    int width_ = 0, height_ = 0;
    int idleFrames_ = 0;
};
