// The engine's pixel shader: the colour from the vertex shader (vertex colour
// times the global colour), times the texture. A colour texture multiplies all
// four channels; a one-channel texture (alpha 8, luminance 8) is a coverage mask
// read from its alpha.
OZ_PREFIX

varying OZ_LOWP vec4 color;

#ifdef OZ_TEX
uniform sampler2D tex1;
varying vec2 texCoord;
#endif

void main()
{
    vec4 result = color;
#ifdef OZ_TEX
    vec4 texel = texture2D(tex1, texCoord);
#ifdef OZ_TEX_RGBA
    result *= texel;
#else
    result.a *= texel.a;
#endif
#endif
    gl_FragColor = result;
}
