// The cube is looked up in the direction of the vertex from the object's origin.
attribute vec4 Vertex;
attribute vec4 Color;
uniform mat4 WorldViewProjectionMatrix;
varying vec4 vColor;
varying vec3 vDirection;
void main()
{
    gl_Position = WorldViewProjectionMatrix * Vertex;
    vColor = Color;
    vDirection = Vertex.xyz;
}
