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
