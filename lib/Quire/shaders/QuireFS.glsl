// DiffuseColor is (1, 1, 1, 0) for alpha-only textures, whose colour channels read 0: the
// vertex colour then shows through with the texture's alpha. Other textures are modulated.
uniform sampler2D texture0;
uniform vec4 DiffuseColor;
varying vec4 vColor;
varying vec2 vTexCoord0;
void main()
{
    vec4 texel = texture2D(texture0, vTexCoord0);
    vec4 colour = vec4(min(texel.rgb + DiffuseColor.rgb, vec3(1.0)), texel.a) * vColor;
#ifdef PREMULTIPLIED
    colour.rgb *= colour.a;
#endif
    gl_FragColor = colour;
}
