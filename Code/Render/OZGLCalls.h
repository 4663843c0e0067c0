#pragma once

// The GL ES 2.0 API for the back-end sources only (the renderer, shaders,
// textures): every call goes through OZ_GL / OZ_GL_RESULT, which count it and,
// in debug builds, read and log the API's errors after it with its name.

#include "Code/Render/OZGLCallCounter.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

/// Counts the call; with OZ_DEBUG also reads the GL errors and logs each one.
void OZGLAfterCall(OZGLCall call);

template <typename T> inline T OZGLAfterCallResult(T result, OZGLCall call)
{
    OZGLAfterCall(call);
    return result;
}

/// A GL call without result: OZ_GL(BindTexture, GL_TEXTURE_2D, name).
#define OZ_GL(name, ...) (gl##name(__VA_ARGS__), OZGLAfterCall(OZGLCall::name))
/// A GL call with a result: GLuint shader = OZ_GL_RESULT(CreateShader, GL_VERTEX_SHADER).
#define OZ_GL_RESULT(name, ...) OZGLAfterCallResult(gl##name(__VA_ARGS__), OZGLCall::name)
