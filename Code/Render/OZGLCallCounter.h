#pragma once

/// The GL entry points the back end calls, each through one wrapper that counts
/// the call and, in debug builds, reads and logs the API's errors after it.
// clang-format off
#define OZ_GL_CALL_LIST(X) \
    X(ActiveTexture) \
    X(AttachShader) \
    X(BindAttribLocation) \
    X(BindBuffer) \
    X(BindFramebuffer) \
    X(BindRenderbuffer) \
    X(BindTexture) \
    X(BlendFunc) \
    X(BlendFuncSeparate) \
    X(BufferData) \
    X(BufferSubData) \
    X(CheckFramebufferStatus) \
    X(Clear) \
    X(ClearColor) \
    X(ClearDepthf) \
    X(ColorMask) \
    X(CompileShader) \
    X(CompressedTexImage2D) \
    X(CreateProgram) \
    X(CreateShader) \
    X(CullFace) \
    X(DeleteBuffers) \
    X(DeleteFramebuffers) \
    X(DeleteProgram) \
    X(DeleteRenderbuffers) \
    X(DeleteShader) \
    X(DeleteTextures) \
    X(DepthFunc) \
    X(DepthMask) \
    X(Disable) \
    X(DisableVertexAttribArray) \
    X(DrawArrays) \
    X(DrawElements) \
    X(Enable) \
    X(EnableVertexAttribArray) \
    X(Finish) \
    X(Flush) \
    X(FramebufferRenderbuffer) \
    X(FramebufferTexture2D) \
    X(FrontFace) \
    X(GenBuffers) \
    X(GenFramebuffers) \
    X(GenRenderbuffers) \
    X(GenTextures) \
    X(GetIntegerv) \
    X(GetProgramiv) \
    X(GetShaderiv) \
    X(GetString) \
    X(GetUniformLocation) \
    X(LinkProgram) \
    X(PixelStorei) \
    X(ReadPixels) \
    X(RenderbufferStorage) \
    X(Scissor) \
    X(ShaderSource) \
    X(StencilFunc) \
    X(StencilMask) \
    X(StencilOp) \
    X(TexImage2D) \
    X(TexParameteri) \
    X(TexSubImage2D) \
    X(Uniform1f) \
    X(Uniform1i) \
    X(Uniform2f) \
    X(Uniform3f) \
    X(Uniform4f) \
    X(UniformMatrix4fv) \
    X(UseProgram) \
    X(VertexAttribPointer) \
    X(Viewport)
// clang-format on

enum class OZGLCall : int {
#define OZ_GL_CALL_ENUM(name) name,
    OZ_GL_CALL_LIST(OZ_GL_CALL_ENUM)
#undef OZ_GL_CALL_ENUM
        Count
};

/// How many times the back end has called each GL entry point since the last
/// Reset. Counting never changes what is called; tests read it to see which
/// state changes reached the API. Any thread.
class OZGLCallCounter {
public:
    static unsigned Get(OZGLCall call);
    /// Sum over every entry point.
    static unsigned GetTotal();
    static void Reset();
    /// Counts one call (the wrappers do this).
    static void Note(OZGLCall call);
    /// "glBindTexture" and so on.
    static const char* GetName(OZGLCall call);
};
