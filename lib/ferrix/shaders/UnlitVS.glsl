// One diffuse colour, unlit.
attribute vec4 Vertex;
uniform mat4 WorldViewProjectionMatrix;
uniform vec4 DiffuseColor;
varying vec4 vColor;
void main()
{
    gl_Position = WorldViewProjectionMatrix * Vertex;
    vColor = DiffuseColor;
}
