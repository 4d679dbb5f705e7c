#version 300 es
uniform _ffTransform {
     highp mat4 glstate_matrix_mvp;
     highp mat4 glstate_matrix_modelview0;
};
in highp vec4 _glesVertex;
in mediump vec3 _glesNormal;
in lowp vec4 _glesColor;
out lowp vec4 v_color;
uniform highp vec4 _glesFogParams;
uniform lowp vec4 _glesFogColor;
out lowp vec4 _glesFogColorPreMul;
out lowp vec4 _glesFogVar;
in mediump vec4 _glesMultiTexCoord0;
out mediump vec2 v_texCoord0;
in highp vec4 _glesMultiTexCoord1;
out highp vec3 v_texCoord1;
uniform _ffUVTransform {
 highp mat4 glstate_matrix_texture1;
};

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
