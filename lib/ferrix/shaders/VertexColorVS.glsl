attribute vec4 Vertex;
attribute vec4 Color;
uniform mat4 WorldViewProjectionMatrix;
varying vec4 vColor;
void main()
{
    gl_Position = WorldViewProjectionMatrix * Vertex;
    vColor = Color;
}
