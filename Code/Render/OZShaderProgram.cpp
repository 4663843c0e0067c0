/*
 * Links a vertex and a pixel shader into a GL program and feeds it uniforms. The constructor
 * resolves the fixed uniforms once, while those named by a material's variables are resolved on
 * first use and kept in mUniformLocations. The uniform uploads go to whichever program is current,
 * so Use has to come before ApplyVariables, SetUniform and ApplyGlobalColor whenever another
 * program may have been made current.
 */
#include "Code/Render/OZShaderProgram.h"

#include "Code/Core/OZString.h"
#include "Code/Core/OZVector2.h"
#include "Code/Core/OZVector3.h"
#include "Code/Data/OZClassKey.h"
#include "Code/Data/OZValue.h"
#include "Code/Render/OZGLCalls.h"
#include "Code/Render/OZShaderVariableDict.h"

OZShaderProgram::OZShaderProgram(unsigned vertexShader, unsigned pixelShader)
{
    mProgram = OZ_GL_RESULT(CreateProgram);
    if (vertexShader != 0) {
        OZ_GL(AttachShader, mProgram, vertexShader);
    }
    if (pixelShader != 0) {
        OZ_GL(AttachShader, mProgram, pixelShader);
    }
    // GL applies attribute bindings only when a program is linked, so they must precede
    // LinkProgram.
    OZ_GL(BindAttribLocation, mProgram, 0, "positionIn");
    OZ_GL(BindAttribLocation, mProgram, 1, "texCoordIn");
    OZ_GL(BindAttribLocation, mProgram, 2, "colorIn");
    OZ_GL(LinkProgram, mProgram);
    GLint linked = GL_FALSE;
    OZ_GL(GetProgramiv, mProgram, GL_LINK_STATUS, &linked);
    mLinked = linked == GL_TRUE;

    mModelViewLocation = OZ_GL_RESULT(GetUniformLocation, mProgram, "modelView");
    mProjectionLocation = OZ_GL_RESULT(GetUniformLocation, mProgram, "projection");
    mGlobalColorLocation = OZ_GL_RESULT(GetUniformLocation, mProgram, "globalColor");
    for (int i = 1; i <= 2; ++i) {
        OZString name;
        name.Format("tex%d", i);
        GLint location = OZ_GL_RESULT(GetUniformLocation, mProgram, name.c_str());
        // Samplers that are not found are skipped and the rest close up: a program with only
        // "tex2" reads it from texture unit 0.
        if (location != -1) {
            mSamplerLocations.Append(location);
        }
    }

    // The upload below writes to the current program; it brings GL into step with mGlobalColor, on
    // which the early return of ApplyGlobalColor relies.
    OZ_GL(UseProgram, mProgram);
    mGlobalColor = 0xFFFFFFFFu;
    OZ_GL(Uniform4f, mGlobalColorLocation, 1.0f, 1.0f, 1.0f, 1.0f);
}

void OZShaderProgram::Use()
{
    OZ_GL(UseProgram, mProgram);
    for (size_t i = 0; i < mSamplerLocations.Size(); ++i) {
        OZ_GL(Uniform1i, mSamplerLocations[i], static_cast<GLint>(i));
    }
}

void OZShaderProgram::ApplyGlobalColor(unsigned rgba)
{
    if (rgba == mGlobalColor) {
        return;
    }
    // Red is the lowest byte: 0x80FF0000 gives red 0, green 0, blue 1 and alpha 128 / 255, about
    // 0.5.
    OZ_GL(Uniform4f, mGlobalColorLocation, static_cast<float>(rgba & 0xFF) / 255.0f,
          static_cast<float>((rgba >> 8) & 0xFF) / 255.0f, static_cast<float>((rgba >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgba >> 24) & 0xFF) / 255.0f);
    mGlobalColor = rgba;
}

void OZShaderProgram::ApplyVariables(const OZShaderVariableDict* variables)
{
    if (variables == nullptr) {
        return;
    }
    for (const auto& entry : *variables) {
        int* location = mUniformLocations.FindValue(entry.first);
        if (location == nullptr) {
            // A uniform the program lacks resolves to -1 once; GL ignores it after.
            int found = OZ_GL_RESULT(GetUniformLocation, mProgram, entry.first.GetName().c_str());
            mUniformLocations.Set(entry.first, found);
            // Looked up again after Set, so that the pointer refers to the stored entry.
            location = mUniformLocations.FindValue(entry.first);
        }
        SetUniform(*location, entry.second);
    }
}

void OZShaderProgram::SetUniform(int location, const OZValue* value)
{
    if (value == nullptr) {
        return;
    }
    switch (value->GetType()) {
    case OZValue::TypeDouble:
    case OZValue::TypeFloat:
        OZ_GL(Uniform1f, location, value->AsFloat());
        break;
    case OZValue::TypeInt:
    case OZValue::TypeUInt:
        OZ_GL(Uniform1i, location, value->AsInt());
        break;
    case OZValue::TypeObject:
        // The class key is what makes the cast from the untyped object valid, so a new vector type
        // needs its own test here.
        if (value->GetClassKey() == OZClassKeyOf<OZVector2>()) {
            const OZVector2* vector = static_cast<const OZVector2*>(value->GetObject());
            OZ_GL(Uniform2f, location, vector->x, vector->y);
        } else if (value->GetClassKey() == OZClassKeyOf<OZVector3>()) {
            const OZVector3* vector = static_cast<const OZVector3*>(value->GetObject());
            OZ_GL(Uniform3f, location, vector->x, vector->y, vector->z);
        }
        break;
    default:
        break;
    }
}
