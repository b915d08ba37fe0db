// The vertex alpha blends from the first texture (0) to the second (1); both share the first
// texture coordinates, untransformed.
uniform sampler2D texture0;
uniform sampler2D texture1;
varying vec4 vColor;
varying vec2 vTexCoord0;
varying vec2 vTexCoord1;
void main()
{
    vec4 blended = mix(texture2D(texture0, vTexCoord0), texture2D(texture1, vTexCoord0), vColor.a);
    gl_FragColor = vec4(blended.rgb * vColor.rgb, blended.a);
}
