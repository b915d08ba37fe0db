// One diffuse colour lit per vertex by the scene's ambient light and up to four lights: a point
// light gives a position (w 1), a directional light the direction it shines in (w 0). A point
// light fades with distance by its constant, linear and quadratic attenuation; an attenuation
// of all zeros (a light the pass does not bind) does not fade. Lights the scene leaves empty
// have a black colour and add nothing. Normals turn by the inverse transpose of the world, so
// that they stay square to the surface of non-uniformly scaled nodes. With UNLIT defined the
// colour is used as it is; with EMISSIVE defined (lit colours only) the emission colour is added
// to the lit colour, up to full brightness; with VERTEX_COLOR defined it is multiplied by the
// vertex colour (the colour particles carry); with TEXTURED defined the first texture
// coordinates are passed on for the fragment stage. With FOG defined the stage passes the fragment stage the share of
// the surface's own colour that shows through the scene's fog (1 near, 0 deep in it), from the
// vertex's depth in front of the eye: linear between the fog's start and end distances, or, with
// FOG_EXP as well, exp(-density x depth). The stage computes in high precision whatever the
// preamble asks: squared distances in world units and small quadratic attenuations do not fit
// medium floats.
precision highp float;
attribute vec4 Vertex;
attribute vec3 Normal;
uniform mat4 WorldViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform mat4 WorldInverseTransposed;
uniform vec4 Light0Position;
uniform vec4 Light0DiffuseColor;
uniform vec3 Light0Attenuation;
uniform vec4 Light1Position;
uniform vec4 Light1DiffuseColor;
uniform vec3 Light1Attenuation;
uniform vec4 Light2Position;
uniform vec4 Light2DiffuseColor;
uniform vec3 Light2Attenuation;
uniform vec4 Light3Position;
uniform vec4 Light3DiffuseColor;
uniform vec3 Light3Attenuation;
uniform vec4 SceneAmbientLight;
uniform vec4 DiffuseColor;
varying vec4 vColor;
#ifdef EMISSIVE
uniform vec4 EmissionColor;
#endif
#ifdef FOG
uniform mat4 WorldViewMatrix;
uniform vec2 FogStartEnd0;
uniform float FogDensity0;
varying float vFog;
#endif
#ifdef VERTEX_COLOR
attribute vec4 Color0;
#endif
#ifdef TEXTURED
attribute vec2 TexCoord0;
varying vec2 vTexCoord0;
#endif
#ifndef UNLIT
vec3 lightFrom(vec4 position, vec4 colour, vec3 attenuation, vec3 at, vec3 normal)
{
    vec3 toLight = position.w == 0.0 ? -position.xyz : position.xyz - at;
    float reach = length(toLight);
    // A light at the vertex itself (or without a direction) lights it fully.
    float lambert = reach > 0.0 ? max(dot(normal, toLight / reach), 0.0) : 1.0;
    float distance = position.w == 0.0 ? 0.0 : reach;
    float fading = dot(attenuation, vec3(1.0, distance, distance * distance));
    return colour.rgb * lambert / (fading > 0.0 ? fading : 1.0);
}
#endif
void main()
{
    gl_Position = WorldViewProjectionMatrix * Vertex;
#ifdef UNLIT
    vColor = DiffuseColor;
#else
    vec3 worldPosition = (WorldMatrix * Vertex).xyz;
    vec3 normal = normalize(mat3(WorldInverseTransposed[0].xyz, WorldInverseTransposed[1].xyz,
                                 WorldInverseTransposed[2].xyz) * Normal);
    vec3 light = SceneAmbientLight.rgb +
                 lightFrom(Light0Position, Light0DiffuseColor, Light0Attenuation, worldPosition,
                           normal) +
                 lightFrom(Light1Position, Light1DiffuseColor, Light1Attenuation, worldPosition,
                           normal) +
                 lightFrom(Light2Position, Light2DiffuseColor, Light2Attenuation, worldPosition,
                           normal) +
                 lightFrom(Light3Position, Light3DiffuseColor, Light3Attenuation, worldPosition,
                           normal);
    vColor = vec4(DiffuseColor.rgb * min(light, vec3(1.0)), DiffuseColor.a);
#ifdef EMISSIVE
    vColor.rgb = min(vColor.rgb + EmissionColor.rgb, vec3(1.0));
#endif
#endif
#ifdef VERTEX_COLOR
    vColor *= Color0;
#endif
#ifdef TEXTURED
    vTexCoord0 = TexCoord0;
#endif
#ifdef FOG
    float depth = abs((WorldViewMatrix * Vertex).z);
#ifdef FOG_EXP
    vFog = exp(-FogDensity0 * depth);
#else
    // A fog that ends where it starts (or before) hides everything beyond its start.
    float range = FogStartEnd0.y - FogStartEnd0.x;
    vFog = range > 0.0 ? (FogStartEnd0.y - depth) / range : step(depth, FogStartEnd0.x);
#endif
    vFog = clamp(vFog, 0.0, 1.0);
#endif
}
