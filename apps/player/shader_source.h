#pragma once
// The one place that says which GLSL the player's shaders are compiled as:
// GLSL 3.30 on the desktop, GLSL ES 3.00 in the browser (WebGL 2). Every
// shader is written in the subset both share; `glslSource` puts this
// preamble and the given #defines in front of a shader's body.
#include <string>

#ifdef LONGSHOT_GLES
inline constexpr const char* kGlslVersion = "#version 300 es";
inline constexpr const char* kGlslPreamble =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\nprecision highp sampler2DShadow;\n";
#else
inline constexpr const char* kGlslVersion = "#version 330 core";
inline constexpr const char* kGlslPreamble = "#version 330 core\n";
#endif

inline std::string glslSource(const std::string& defines, const char* body) {
    return std::string(kGlslPreamble) + defines + body;
}
