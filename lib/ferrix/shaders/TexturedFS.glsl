// The texture tinted by the vertex colour; with ALPHA_TEST defined, a fragment whose alpha falls
// below AlphaRef is dropped; with FOG defined, the colour is then faded into the scene's fog
// colour by the vertex stage's share vFog of the surface's own colour.
uniform sampler2D texture0;
varying vec4 vColor;
varying vec2 vTexCoord0;
#ifdef ALPHA_TEST
uniform float AlphaRef;
#endif
#ifdef FOG
uniform vec4 FogColor0;
varying float vFog;
#endif
void main()
{
    gl_FragColor = texture2D(texture0, vTexCoord0) * vColor;
#ifdef ALPHA_TEST
    if (gl_FragColor.a < AlphaRef)
    {
        discard;
    }
#endif
#ifdef FOG
    gl_FragColor.rgb = mix(FogColor0.rgb, gl_FragColor.rgb, vFog);
#endif
}
