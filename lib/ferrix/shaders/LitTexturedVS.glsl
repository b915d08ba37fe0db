// LitVS's lighting with the first texture coordinates passed on: the fragment stage multiplies
// the texture by the lit diffuse colour.
attribute vec4 Vertex;
attribute vec3 Normal;
attribute vec2 TexCoord0;
uniform mat4 WorldViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform vec4 Light0Position;
uniform vec4 Light0DiffuseColor;
uniform vec4 SceneAmbientLight;
uniform vec4 DiffuseColor;
varying vec4 vColor;
varying vec2 vTexCoord0;
void main()
{
    gl_Position = WorldViewProjectionMatrix * Vertex;
    vec3 worldPosition = (WorldMatrix * Vertex).xyz;
    vec3 normal = normalize(mat3(WorldMatrix[0].xyz, WorldMatrix[1].xyz, WorldMatrix[2].xyz) * Normal);
    vec3 toLight = Light0Position.w == 0.0 ? -Light0Position.xyz : Light0Position.xyz - worldPosition;
    float lambert = max(dot(normal, normalize(toLight)), 0.0);
    vec3 light = SceneAmbientLight.rgb + Light0DiffuseColor.rgb * lambert;
    vColor = vec4(DiffuseColor.rgb * min(light, vec3(1.0)), DiffuseColor.a);
    vTexCoord0 = TexCoord0;
}
