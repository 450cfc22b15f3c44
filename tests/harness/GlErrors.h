#pragma once

#include "platform/render/GlHeaders.h"

#include <cstdio>
#include <string>

namespace zintor::test {

/// The errors the current GL context has recorded since they were last read, as "0x0502 0x0506" (empty
/// when there were none); reading clears them. A test that drew for real ends with this empty.
inline std::string GlErrorsReadBack() {
    std::string errors;
    // Bounded: a lost context may report the same error for ever.
    for (int i = 0; i < 32; ++i) {
        GLenum error = glGetError();
        if (error == GL_NO_ERROR) {
            break;
        }
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", unsigned(error));
        errors += (errors.empty() ? "" : " ") + std::string(code);
    }
    return errors;
}

} // namespace zintor::test
