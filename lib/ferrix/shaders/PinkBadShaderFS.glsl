void main(void)
{
    gl_FragColor = vec4(0.8, 0.3, 0.5, 1.0);
}
