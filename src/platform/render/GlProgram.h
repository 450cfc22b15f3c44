#pragma once

#include "platform/render/GlHeaders.h"

#include <string>

namespace zintor {

/// One linked GLSL program. The sources are written without a version line: the preamble for desktop
/// GL or GLES is put in front of both. Throws std::runtime_error with the compiler's log on failure.
class GlProgram {
public:
    GlProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(program); }
    /// -1 when the program has no such uniform (the GL then ignores writes to it).
    GLint Uniform(const char* uniformName) const { return glGetUniformLocation(program, uniformName); }
    GLuint Id() const { return program; }

private:
    static GLuint Compile(const std::string& name, GLenum kind, const std::string& source);
    GLuint program = 0;
};

} // namespace zintor
