#pragma once
// The GL entry points: OpenGL 3.3 core on the desktop (Mesa's libGL exports
// every core function, so the prototypes are enough), OpenGL ES 3.0 in the
// browser build (WebGL 2; LONGSHOT_GLES). shader_source.h picks the GLSL.
#ifdef LONGSHOT_GLES
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

// The bound 2D picture is read without mipmaps, with `filter` both ways, and
// clamped at its edges: what a picture drawn into (a scene or a shadow map) needs.
inline void sampleClamped(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
