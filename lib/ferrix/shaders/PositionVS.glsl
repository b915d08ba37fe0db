attribute vec4 Vertex;
uniform mat4 WorldViewProjectionMatrix;
void main()
{
    gl_Position = WorldViewProjectionMatrix * Vertex;
}
