// A silhouette: every pixel in the global colour, shaped by the texture's
// alpha and the alpha from the vertex shader (vertex alpha times global alpha).
OZ_PREFIX

uniform vec4 globalColor;
varying OZ_LOWP vec4 color;

#ifdef OZ_TEX
uniform sampler2D tex1;
varying vec2 texCoord;
#endif

void main()
{
    float alpha = color.a;
#ifdef OZ_TEX
    alpha *= texture2D(tex1, texCoord).a;
#endif
    gl_FragColor = vec4(globalColor.rgb, alpha);
}
