#pragma once

#include "Code/Core/OZArray.h"
#include "Code/Core/OZDictionary.h"
#include "Code/Core/OZHashKey.h"

class OZShaderVariableDict;
class OZValue;

/// One linked program: a vertex and a pixel shader with the attributes bound to
/// fixed locations (0 "positionIn", 1 "texCoordIn", 2 "colorIn"). It remembers
/// the matrix versions and the colour it last received, so that the renderer
/// sends them only when they change. Owned by the renderer's program map; the GL
/// program is left to the context.
class OZShaderProgram {
public:
    /// Links, looks the uniforms up, makes the program current and uploads white
    /// as its global colour. Shader names of 0 link a program that fails; it is
    /// used as it is.
    OZShaderProgram(unsigned vertexShader, unsigned pixelShader);
    ~OZShaderProgram() = default;
    OZShaderProgram(const OZShaderProgram&) = delete;
    OZShaderProgram& operator=(const OZShaderProgram&) = delete;

    /// Makes the program current and points sampler i at texture unit i.
    void Use();
    /// Uploads every variable of the dictionary, in key order.
    void ApplyVariables(const OZShaderVariableDict* variables);
    /// One uniform from a value: a float for doubles and floats, an int for ints
    /// and unsigned, two or three floats for "OZVector2" / "OZVector3" objects;
    /// nothing for anything else.
    void SetUniform(int location, const OZValue* value);
    /// Uploads an RGBA8 colour (red lowest) as four floats 0..1 to "globalColor"
    /// when it differs from the one last uploaded.
    void ApplyGlobalColor(unsigned rgba);

    /// Whether linking succeeded (read, not acted on).
    bool IsLinked() const { return mLinked; }

    unsigned mProgram = 0;
    int mModelViewLocation = -1;
    int mModelViewVersion = -1;
    int mProjectionLocation = -1;
    int mProjectionVersion = -1;
    int mGlobalColorLocation = -1;
    /// RGBA8 last uploaded to "globalColor".
    unsigned mGlobalColor = 0xFF000000u;
    /// Locations of "tex1" and "tex2", those found, in that order.
    OZArray<int> mSamplerLocations;
    /// Uniform locations resolved by name; -1 for a uniform the program lacks.
    OZDictionary<OZHashKey, int> mUniformLocations;

private:
    bool mLinked = false;
};
