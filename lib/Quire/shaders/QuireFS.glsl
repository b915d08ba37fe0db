// DiffuseColor is (1, 1, 1, 0) for alpha-only textures, whose colour channels read 0: the
// vertex colour then shows through with the texture's alpha. Other textures are modulated.
// With FILL defined the texture is the renderer's blank one (alpha only, every texel opaque):
// what the general case makes of it is the vertex colour itself, which is taken as it stands.
// That spares a software rasterizer the texture lookup and the arithmetic of every colour
// fill, and lets it draw the fill as a plain interpolated colour.
uniform sampler2D texture0;
uniform vec4 DiffuseColor;
varying vec4 vColor;
varying vec2 vTexCoord0;
void main()
{
#ifdef FILL
    vec4 colour = vColor;
#else
    vec4 texel = texture2D(texture0, vTexCoord0);
    vec4 colour = vec4(min(texel.rgb + DiffuseColor.rgb, vec3(1.0)), texel.a) * vColor;
#endif
#ifdef PREMULTIPLIED
    colour.rgb *= colour.a;
#endif
    gl_FragColor = colour;
}
