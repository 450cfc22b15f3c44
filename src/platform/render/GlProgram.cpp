/*
 * Builds a linked GL program from two shader sources, prefixing each with the platform's preamble
 * and turning a failed compile or link into an exception that carries the driver's log.
 */
#include "platform/render/GlProgram.h"

#include <stdexcept>
#include <vector>

namespace zintor {

GLuint GlProgram::Compile(const std::string& name, GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    std::string full = std::string(ShaderPreamble()) + source;
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra byte, zero like the rest, ends the string even when the driver reports a log
        // length of 0.
        std::vector<char> log(size_t(length) + 1);
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        // The log is read first, as it goes with the shader.
        glDeleteShader(shader);
        throw std::runtime_error("shader \"" + name + "\" (" +
                                 (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 ") does not compile: " + log.data());
    }
    return shader;
}

GlProgram::GlProgram(const std::string& name, const std::string& vertexSource,
                     const std::string& fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    // A constructor that throws gets no destructor call, so the vertex shader must be deleted here
    // or it would leak when the fragment shader fails.
    try {
        fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Detached, the shaders go at once with their compiled form, which the driver keeps for as long as a
    // program holds them; the linked program has all it needs.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(length) + 1);
        glGetProgramInfoLog(program, length, nullptr, log.data());
        // The destructor will not run after the throw below, so the program goes here, once its
        // log has been copied out.
        glDeleteProgram(program);
        throw std::runtime_error("shader \"" + name + "\" does not link: " + std::string(log.data()));
    }
}

GlProgram::~GlProgram() {
    glDeleteProgram(program);
}

} // namespace zintor
