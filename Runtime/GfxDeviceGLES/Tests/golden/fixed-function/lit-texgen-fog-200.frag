varying lowp vec4 v_color;
varying lowp vec4 _glesFogColorPreMul;
varying lowp vec4 _glesFogVar;
varying mediump vec2 v_texCoord0;
uniform sampler2D u_sampler0;
uniform lowp vec4 _glesTextureEnvColor0;
varying highp vec4 v_texGenObjCoord1;
uniform sampler2D u_sampler1;
uniform lowp vec4 _glesTextureEnvColor1;

void main()
{
    lowp vec4 color = v_color;
	highp vec2 v_texCoord1 = v_texGenObjCoord1.xy / v_texGenObjCoord1.w;
    {
        /* Combiner 0 */
        lowp vec4 texture = texture2D(u_sampler0, v_texCoord0);
        lowp vec4 prev = v_color;
        color = (texture).rgba * (v_color).rgba;
    }
    {
        /* Combiner 1 */
        lowp vec4 texture = texture2D(u_sampler1, v_texCoord1);
        lowp vec4 prev = color;
        color.rgb = mix((prev).rgb, (texture).rgb, (_glesTextureEnvColor1).a) * float(2.0);
    }
    gl_FragColor = color * _glesFogVar + _glesFogColorPreMul;
}
