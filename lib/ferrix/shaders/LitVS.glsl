// One diffuse colour lit per vertex by the scene's ambient light and one light: a point light
// gives a position (w 1), a directional light the direction it shines in (w 0). Normals turn by
// the inverse transpose of the world, so that they stay square to the surface of non-uniformly
// scaled nodes. With UNLIT defined the colour is used as it is; with TEXTURED defined the first
// texture coordinates are passed on for the fragment stage.
attribute vec4 Vertex;
attribute vec3 Normal;
uniform mat4 WorldViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform mat4 WorldInverseTransposed;
uniform vec4 Light0Position;
uniform vec4 Light0DiffuseColor;
uniform vec4 SceneAmbientLight;
uniform vec4 DiffuseColor;
varying vec4 vColor;
#ifdef TEXTURED
attribute vec2 TexCoord0;
varying vec2 vTexCoord0;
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
    vec3 toLight = Light0Position.w == 0.0 ? -Light0Position.xyz : Light0Position.xyz - worldPosition;
    float lambert = max(dot(normal, normalize(toLight)), 0.0);
    vec3 light = SceneAmbientLight.rgb + Light0DiffuseColor.rgb * lambert;
    vColor = vec4(DiffuseColor.rgb * min(light, vec3(1.0)), DiffuseColor.a);
#endif
#ifdef TEXTURED
    vTexCoord0 = TexCoord0;
#endif
}
