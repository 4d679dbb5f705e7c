    uniform highp mat4 glstate_matrix_mvp;
    uniform highp mat4 glstate_matrix_modelview0;
attribute highp vec4 _glesVertex;
attribute mediump vec3 _glesNormal;
attribute lowp vec4 _glesColor;
varying lowp vec4 v_color;
uniform highp vec4 _glesFogParams;
uniform lowp vec4 _glesFogColor;
varying lowp vec4 _glesFogColorPreMul;
varying lowp vec4 _glesFogVar;
attribute mediump vec4 _glesMultiTexCoord0;
varying mediump vec2 v_texCoord0;
attribute highp vec4 _glesMultiTexCoord1;
varying highp vec3 v_texCoord1;
uniform highp mat4 glstate_matrix_texture1;

void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec4 vertexColor = _glesColor;
    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;
    v_texCoord0 = _glesMultiTexCoord0.xy;
    v_texCoord1 = vec3(glstate_matrix_texture1 * _glesMultiTexCoord1);
{
    vec3 n = v_texCoord1.xyz;
    v_texCoord1 = reflect(eyePosition.xyz * eyePosition.w, n);
}
    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); _glesFogVar.a = 1.0;
    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);
    v_color = vertexColor;
}
