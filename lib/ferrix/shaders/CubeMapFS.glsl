uniform samplerCube texture0;
varying vec4 vColor;
varying vec3 vDirection;
void main()
{
    gl_FragColor = textureCube(texture0, vDirection) * vColor;
}
