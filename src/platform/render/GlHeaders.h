#pragma once

// The one place that picks the GL header: OpenGL ES 3.0 on phones and the web, OpenGL 3.3 core on the
// desktop. The renderer only uses calls that both have.
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#define ZINTOR_GLES 1
#ifdef __EMSCRIPTEN__
// WebGL 2 reads a buffer back with this (emscripten provides it); GLES 3.0's header has no such call.
extern "C" void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);
#endif
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#define ZINTOR_GLES 0
#endif

namespace zintor {

/// The first lines of every shader: the version line and, on GLES, the default float precision.
inline const char* ShaderPreamble() {
    return ZINTOR_GLES ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

} // namespace zintor
