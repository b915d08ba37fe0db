attribute vec4 Vertex;
attribute vec4 Color;
attribute vec2 TexCoord0;
uniform mat4 WorldViewProjectionMatrix;
varying vec4 vColor;
varying vec2 vTexCoord0;
void main()
{
    gl_Position = WorldViewProjectionMatrix * Vertex;
    vColor = Color;
    vTexCoord0 = TexCoord0;
}
