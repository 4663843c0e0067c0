// The engine's vertex shader: positions through the model-view and projection
// matrices; texture coordinates passed on when present. Colours arrive as bytes
// 0..255 (not normalised); the colour passed on is the vertex colour (white
// without one) times the global colour, so that the pixel shaders do not
// multiply by the global colour at every pixel.
OZ_PREFIX

attribute vec4 positionIn;
uniform mat4 modelView;
uniform mat4 projection;
uniform vec4 globalColor;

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
    color = colorIn / 255.0 * globalColor;
#else
    color = globalColor;
#endif
#ifdef OZ_TEX
    texCoord = texCoordIn;
#endif
}
