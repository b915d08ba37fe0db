attribute vec4 Vertex;
attribute vec4 Color;
attribute vec2 TexCoord0;
attribute vec2 TexCoord1;
uniform mat4 WorldViewProjectionMatrix;
varying vec4 vColor;
varying vec2 vTexCoord0;
varying vec2 vTexCoord1;
void main()
{
    gl_Position = WorldViewProjectionMatrix * Vertex;
    vColor = Color;
    vTexCoord0 = TexCoord0;
    vTexCoord1 = TexCoord1;
}
