#pragma once
// The GL entry points and the shading language the player's shaders are
// compiled as: OpenGL 3.3 core on the desktop (Mesa's libGL exports every core
// function, so the prototypes are enough), OpenGL ES 3.0 in the browser (WebGL 2).
// Shaders are written once, as GLSL 3.30 core; Shader turns their first line
// into kGlslVersion and kGlslPrecision.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
inline constexpr const char* kGlslVersion = "#version 300 es";
// GLSL ES has no default float precision in fragment shaders.
inline constexpr const char* kGlslPrecision = "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
inline constexpr const char* kGlslVersion = "#version 330 core";
inline constexpr const char* kGlslPrecision = "";
#endif
