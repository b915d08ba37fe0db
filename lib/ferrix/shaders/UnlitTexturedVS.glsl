// One diffuse colour, unlit, with the first texture coordinates passed on.
attribute vec4 Vertex;
attribute vec2 TexCoord0;
uniform mat4 WorldViewProjectionMatrix;
uniform vec4 DiffuseColor;
varying vec4 vColor;
varying vec2 vTexCoord0;
void main()
{
    gl_Position = WorldViewProjectionMatrix * Vertex;
    vColor = DiffuseColor;
    vTexCoord0 = TexCoord0;
}
