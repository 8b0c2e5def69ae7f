#include "shader.h"

#include <stdexcept>
#include <string>

namespace {

// The source as this GL's shading language: a GLSL 3.30 core first line
// becomes the version (and precision) gl.h names.
std::string forThisGl(const char* source) {
    std::string text = source;
    const std::string desktop = "#version 330 core";
    if (desktop != kGlslVersion && text.rfind(desktop, 0) == 0)
        text.replace(0, desktop.size(), std::string(kGlslVersion) + "\n" + kGlslPrecision);
    return text;
}

GLuint compile(GLenum kind, const char* source) {
    std::string text = forThisGl(source);
    const char* glsl = text.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &glsl, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return s;
}

}  // namespace

Shader::Shader(const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        glDeleteProgram(program_);
        throw std::runtime_error(std::string("shader does not link: ") + log);
    }
}

Shader::~Shader() { glDeleteProgram(program_); }
