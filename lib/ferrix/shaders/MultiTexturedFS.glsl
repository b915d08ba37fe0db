// The second texture filters the first; the vertex colour tints both.
uniform sampler2D texture0;
uniform sampler2D texture1;
varying vec4 vColor;
varying vec2 vTexCoord0;
varying vec2 vTexCoord1;
void main()
{
    gl_FragColor = texture2D(texture0, vTexCoord0) * texture2D(texture1, vTexCoord1) * vColor;
}
