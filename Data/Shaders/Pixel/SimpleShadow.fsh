// A shadow copy of a sprite or mesh: the shadow colour (the vertex shader's
// vertex colour times the global colour) in the shape of the texture's alpha.
OZ_PREFIX

varying OZ_LOWP vec4 color;

#ifdef OZ_TEX
uniform sampler2D tex1;
varying vec2 texCoord;
#endif

void main()
{
    vec4 shade = color;
#ifdef OZ_TEX
    shade.a *= texture2D(tex1, texCoord).a;
#endif
    gl_FragColor = shade;
}
