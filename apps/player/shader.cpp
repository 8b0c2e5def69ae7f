/*
 * Compiles a vertex and a fragment source and links them into a program that the object owns until
 * it is destroyed. Either stage throws with the driver's log when it fails, so a constructed
 * Shader holds a linked program.
 */
#include "shader.h"

#include <stdexcept>

namespace {

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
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
    // While attached, the shaders are only marked for deletion; they go with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        // The destructor does not run when the constructor throws.
        glDeleteProgram(program_);
        throw std::runtime_error(std::string("shader does not link: ") + log);
    }
}

Shader::~Shader() { glDeleteProgram(program_); }
