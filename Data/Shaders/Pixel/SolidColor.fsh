// A silhouette: every pixel in the global colour, shaped by the texture's
// alpha and the vertex alpha.
OZ_PREFIX

uniform vec4 globalColor;
varying OZ_LOWP vec4 color;

#ifdef OZ_TEX
uniform sampler2D tex1;
varying vec2 texCoord;
#endif

void main()
{
    float alpha = globalColor.a * color.a;
#ifdef OZ_TEX
    alpha *= texture2D(tex1, texCoord).a;
#endif
    gl_FragColor = vec4(globalColor.rgb, alpha);
}
