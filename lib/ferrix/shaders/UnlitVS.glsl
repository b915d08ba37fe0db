// One diffuse colour, unlit. With TEXTURED defined the first texture coordinates are passed on
// for the fragment stage.
attribute vec4 Vertex;
uniform mat4 WorldViewProjectionMatrix;
uniform vec4 DiffuseColor;
varying vec4 vColor;
#ifdef TEXTURED
attribute vec2 TexCoord0;
varying vec2 vTexCoord0;
#endif
void main()
{
    gl_Position = WorldViewProjectionMatrix * Vertex;
    vColor = DiffuseColor;
#ifdef TEXTURED
    vTexCoord0 = TexCoord0;
#endif
}
