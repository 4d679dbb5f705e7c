#version 300 es
in lowp vec4 v_color;
uniform lowp float _glesAlphaTestReference;
in lowp vec4 _glesFogColorPreMul;
in lowp vec4 _glesFogVar;
in mediump vec2 v_texCoord0;
uniform sampler2D u_sampler0;
uniform lowp vec4 _glesTextureEnvColor0;
in highp vec3 v_texCoord1;
uniform samplerCube u_sampler1;
uniform lowp vec4 _glesTextureEnvColor1;
out lowp vec4 _glesFragColor;

void main()
{
    lowp vec4 color = v_color;
    {
        /* Combiner 0 */
        lowp vec4 texture = texture(u_sampler0, v_texCoord0);
        lowp vec4 prev = v_color;
        color.rgb = (texture).rgb;
        color.a = (texture).a * (v_color).a;
    }
    {
        /* Combiner 1 */
        lowp vec4 texture = texture(u_sampler1, v_texCoord1);
        lowp vec4 prev = color;
        color = ((texture).rgba + (prev).rgba);
    }
    _glesFragColor = color * _glesFogVar + _glesFogColorPreMul;
    if (color.a <=_glesAlphaTestReference)
        discard;
}
