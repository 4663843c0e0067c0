// The engine's vertex shader: positions through the model-view and projection
// matrices; texture coordinates and vertex colours passed on when present.
// Colours arrive as bytes 0..255 (not normalised).
OZ_PREFIX

attribute vec4 positionIn;
uniform mat4 modelView;
uniform mat4 projection;

#ifdef OZ_TEX
attribute vec2 texCoordIn;
varying vec2 texCoord;
#endif

#ifdef OZ_COLOR
attribute vec4 colorIn;
#endif
varying OZ_LOWP vec4 color;

void main()
{
    gl_Position = projection * (modelView * positionIn);
#ifdef OZ_COLOR
    color = colorIn / 255.0;
#else
    color = vec4(1.0);
#endif
#ifdef OZ_TEX
    texCoord = texCoordIn;
#endif
}
