// DiffuseColor is (1, 1, 1, 0) for alpha-only textures, whose colour channels read 0: the
// vertex colour then shows through with the texture's alpha. Other textures are modulated.
// With FILL defined the texture is the renderer's blank one (alpha only, every texel opaque),
// which reads (0, 0, 0, 1) everywhere: that is taken without reading it, which spares a
// software rasterizer the texture lookups of every colour fill.
uniform sampler2D texture0;
uniform vec4 DiffuseColor;
varying vec4 vColor;
varying vec2 vTexCoord0;
void main()
{
#ifdef FILL
    vec4 texel = vec4(0.0, 0.0, 0.0, 1.0);
#else
    vec4 texel = texture2D(texture0, vTexCoord0);
#endif
    vec4 colour = vec4(min(texel.rgb + DiffuseColor.rgb, vec3(1.0)), texel.a) * vColor;
#ifdef PREMULTIPLIED
    colour.rgb *= colour.a;
#endif
    gl_FragColor = colour;
}
