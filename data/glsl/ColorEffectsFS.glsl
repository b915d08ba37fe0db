// The game's colour effects over a lit (with TEXTURED, lit and textured) colour: the colour goes
// toward its grey as Object_Saturation goes from 1 to 0, is tinted by Object_Color, and its
// alpha is scaled by Object_Alpha. All three at 1 leave the colour as it is. With FOG defined the
// result fades into the scene's fog colour by the vertex stage's share vFog of its own colour.
uniform vec3 Object_Color;
uniform float Object_Saturation;
uniform float Object_Alpha;
varying vec4 vColor;
#ifdef TEXTURED
uniform sampler2D texture0;
varying vec2 vTexCoord0;
#endif
#ifdef FOG
uniform vec4 FogColor0;
varying float vFog;
#endif
void main()
{
#ifdef TEXTURED
    vec4 colour = texture2D(texture0, vTexCoord0) * vColor;
#else
    vec4 colour = vColor;
#endif
    float grey = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
    vec3 tinted = mix(vec3(grey), colour.rgb, Object_Saturation) * Object_Color;
    gl_FragColor = vec4(tinted, colour.a * Object_Alpha);
#ifdef FOG
    gl_FragColor.rgb = mix(FogColor0.rgb, gl_FragColor.rgb, vFog);
#endif
}
