varying lowp vec4 v_color;
uniform lowp float _glesAlphaTestReference;
varying lowp vec4 _glesFogColorPreMul;
varying lowp vec4 _glesFogVar;
varying mediump vec2 v_texCoord0;
uniform sampler2D u_sampler0;
uniform lowp vec4 _glesTextureEnvColor0;
varying highp vec3 v_texCoord1;
uniform samplerCube u_sampler1;
uniform lowp vec4 _glesTextureEnvColor1;

void main()
{
    lowp vec4 color = v_color;
    {
        /* Combiner 0 */
        lowp vec4 texture = texture2D(u_sampler0, v_texCoord0);
        lowp vec4 prev = v_color;
        color.rgb = (texture).rgb;
        color.a = (texture).a * (v_color).a;
    }
    {
        /* Combiner 1 */
        lowp vec4 texture = textureCube(u_sampler1, v_texCoord1);
        lowp vec4 prev = color;
        color = ((texture).rgba + (prev).rgba);
    }
    gl_FragColor = color * _glesFogVar + _glesFogColorPreMul;
    if (color.a <=_glesAlphaTestReference)
        discard;
}
