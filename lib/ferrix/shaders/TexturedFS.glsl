uniform sampler2D texture0;
varying vec4 vColor;
varying vec2 vTexCoord0;
void main()
{
    gl_FragColor = texture2D(texture0, vTexCoord0) * vColor;
}
