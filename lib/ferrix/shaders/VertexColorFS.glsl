// The vertex colour; with FOG defined, faded into the scene's fog colour by the vertex stage's
// share vFog of the surface's own colour.
varying vec4 vColor;
#ifdef FOG
uniform vec4 FogColor0;
varying float vFog;
#endif
void main()
{
    gl_FragColor = vColor;
#ifdef FOG
    gl_FragColor.rgb = mix(FogColor0.rgb, gl_FragColor.rgb, vFog);
#endif
}
