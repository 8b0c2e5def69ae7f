#pragma once
// A linked GLSL program with its uniforms looked up by name.
#include <string>

#include "gl.h"

class Shader {
public:
    // Throws std::runtime_error with the compiler's log.
    Shader(const char* vertexSource, const char* fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void use() const { glUseProgram(program_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint program_ = 0;
};
