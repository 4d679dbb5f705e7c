// A further splat pass of the terrain: four more splats weighed by their own control
// texture and lit as the first pass lights them, added to what the earlier passes drew (the
// weights of all passes sum to one).
Shader "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass" {
  Properties {
    _Control ("Control (RGBA)", 2D) = "red" {}
    _Splat3 ("Layer 3 (A)", 2D) = "white" {}
    _Splat2 ("Layer 2 (B)", 2D) = "white" {}
    _Splat1 ("Layer 1 (G)", 2D) = "white" {}
    _Splat0 ("Layer 0 (R)", 2D) = "white" {}
  }
  SubShader {
    Tags { "SplatCount"="4" "Queue"="Geometry-99" "IgnoreProjector"="True" "RenderType"="Opaque" }
  Pass {
    Name "FORWARD"
    Tags { "LightMode"="ForwardBase" }
    ZWrite Off ZTest LEqual Fog { Mode Off }
    Blend One One
    ColorMask RGB
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Control_ST;
uniform vec4 _Splat0_ST;
uniform vec4 _Splat1_ST;
uniform vec4 _Splat2_ST;
uniform vec4 _Splat3_ST;
varying mediump vec2 xlv_CONTROL;
varying mediump vec4 xlv_SPLAT01;
varying mediump vec4 xlv_SPLAT23;
varying lowp vec3 xlv_LIGHT;
varying lowp vec3 xlv_AMBIENT;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    // The patch's first texture coordinate runs 0..1 across the terrain: the control texture
    // covers it once, each splat repeats by its tiling.
    vec2 uv = _glesMultiTexCoord0.xy;
    xlv_CONTROL = uv * _Control_ST.xy + _Control_ST.zw;
    xlv_SPLAT01 = vec4(uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);
    xlv_SPLAT23 = vec4(uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    // Towards the main light; none (zero) without a light.
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    xlv_SHADOW = _World2Shadow * world;
    xlv_WORLDPOS = world.xyz;
#endif
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision mediump float;
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
varying mediump vec2 xlv_CONTROL;
varying mediump vec4 xlv_SPLAT01;
varying mediump vec4 xlv_SPLAT23;
varying lowp vec3 xlv_LIGHT;
varying lowp vec3 xlv_AMBIENT;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
lowp float ShadowAttenuation()
{
#ifdef SHADOWS_CUBE
    highp vec3 toLight = xlv_WORLDPOS - _LightPositionRange.xyz;
    highp vec4 stored = textureCube(_ShadowMapTexture, toLight);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float own = length(toLight) * _LightPositionRange.w * 0.97;
    lowp float lit = nearest < own ? 0.0 : 1.0;
#else
#ifdef SHADOWS_DEPTH
    highp vec3 coord = xlv_SHADOW.xyz / xlv_SHADOW.w;
#else
    highp vec3 coord = xlv_SHADOW.xyz;
#endif
#ifdef SHADOWS_NATIVE
    lowp float lit = shadow2DEXT(_ShadowMapTexture, coord);
#else
    lowp float lit = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? 0.0 : 1.0;
#endif
#endif
    lit = max(lit, _LightShadowData.x);
#ifdef SHADOWS_SCREEN
    highp float fade = clamp(distance(xlv_WORLDPOS, zemra_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    lit = mix(lit, 1.0, fade);
#endif
    return lit;
}
#else
lowp float ShadowAttenuation()
{
    return 1.0;
}
#endif
void main()
{
    // Each control channel weighs one splat: red splat 0 ... alpha splat 3.
    lowp vec4 weights = texture2D(_Control, xlv_CONTROL);
    lowp vec3 albedo = weights.r * texture2D(_Splat0, xlv_SPLAT01.xy).rgb;
    albedo += weights.g * texture2D(_Splat1, xlv_SPLAT01.zw).rgb;
    albedo += weights.b * texture2D(_Splat2, xlv_SPLAT23.xy).rgb;
    albedo += weights.a * texture2D(_Splat3, xlv_SPLAT23.zw).rgb;
    gl_FragData[0] = vec4(albedo * (xlv_LIGHT * ShadowAttenuation() + xlv_AMBIENT), 0.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Control_ST;
uniform vec4 _Splat0_ST;
uniform vec4 _Splat1_ST;
uniform vec4 _Splat2_ST;
uniform vec4 _Splat3_ST;
out mediump vec2 xlv_CONTROL;
out mediump vec4 xlv_SPLAT01;
out mediump vec4 xlv_SPLAT23;
out lowp vec3 xlv_LIGHT;
out lowp vec3 xlv_AMBIENT;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    // The patch's first texture coordinate runs 0..1 across the terrain: the control texture
    // covers it once, each splat repeats by its tiling.
    vec2 uv = _glesMultiTexCoord0.xy;
    xlv_CONTROL = uv * _Control_ST.xy + _Control_ST.zw;
    xlv_SPLAT01 = vec4(uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);
    xlv_SPLAT23 = vec4(uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    // Towards the main light; none (zero) without a light.
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    xlv_SHADOW = _World2Shadow * world;
    xlv_WORLDPOS = world.xyz;
#endif
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#endif
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
in mediump vec2 xlv_CONTROL;
in mediump vec4 xlv_SPLAT01;
in mediump vec4 xlv_SPLAT23;
in lowp vec3 xlv_LIGHT;
in lowp vec3 xlv_AMBIENT;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SHADOW;
in highp vec3 xlv_WORLDPOS;
lowp float ShadowAttenuation()
{
#ifdef SHADOWS_CUBE
    highp vec3 toLight = xlv_WORLDPOS - _LightPositionRange.xyz;
    highp vec4 stored = texture(_ShadowMapTexture, toLight);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float own = length(toLight) * _LightPositionRange.w * 0.97;
    lowp float lit = nearest < own ? 0.0 : 1.0;
#else
#ifdef SHADOWS_DEPTH
    highp vec3 coord = xlv_SHADOW.xyz / xlv_SHADOW.w;
#else
    highp vec3 coord = xlv_SHADOW.xyz;
#endif
#ifdef SHADOWS_NATIVE
    lowp float lit = texture(_ShadowMapTexture, coord);
#else
    lowp float lit = texture(_ShadowMapTexture, coord.xy).r < coord.z ? 0.0 : 1.0;
#endif
#endif
    lit = max(lit, _LightShadowData.x);
#ifdef SHADOWS_SCREEN
    highp float fade = clamp(distance(xlv_WORLDPOS, zemra_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    lit = mix(lit, 1.0, fade);
#endif
    return lit;
}
#else
lowp float ShadowAttenuation()
{
    return 1.0;
}
#endif
void main()
{
    // Each control channel weighs one splat: red splat 0 ... alpha splat 3.
    lowp vec4 weights = texture(_Control, xlv_CONTROL);
    lowp vec3 albedo = weights.r * texture(_Splat0, xlv_SPLAT01.xy).rgb;
    albedo += weights.g * texture(_Splat1, xlv_SPLAT01.zw).rgb;
    albedo += weights.b * texture(_Splat2, xlv_SPLAT23.xy).rgb;
    albedo += weights.a * texture(_Splat3, xlv_SPLAT23.zw).rgb;
    _glesFragColor = vec4(albedo * (xlv_LIGHT * ShadowAttenuation() + xlv_AMBIENT), 0.0);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES
#define SHADOWS_SCREEN 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Control_ST;
uniform vec4 _Splat0_ST;
uniform vec4 _Splat1_ST;
uniform vec4 _Splat2_ST;
uniform vec4 _Splat3_ST;
varying mediump vec2 xlv_CONTROL;
varying mediump vec4 xlv_SPLAT01;
varying mediump vec4 xlv_SPLAT23;
varying lowp vec3 xlv_LIGHT;
varying lowp vec3 xlv_AMBIENT;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    // The patch's first texture coordinate runs 0..1 across the terrain: the control texture
    // covers it once, each splat repeats by its tiling.
    vec2 uv = _glesMultiTexCoord0.xy;
    xlv_CONTROL = uv * _Control_ST.xy + _Control_ST.zw;
    xlv_SPLAT01 = vec4(uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);
    xlv_SPLAT23 = vec4(uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    // Towards the main light; none (zero) without a light.
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    xlv_SHADOW = _World2Shadow * world;
    xlv_WORLDPOS = world.xyz;
#endif
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision mediump float;
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
varying mediump vec2 xlv_CONTROL;
varying mediump vec4 xlv_SPLAT01;
varying mediump vec4 xlv_SPLAT23;
varying lowp vec3 xlv_LIGHT;
varying lowp vec3 xlv_AMBIENT;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
lowp float ShadowAttenuation()
{
#ifdef SHADOWS_CUBE
    highp vec3 toLight = xlv_WORLDPOS - _LightPositionRange.xyz;
    highp vec4 stored = textureCube(_ShadowMapTexture, toLight);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float own = length(toLight) * _LightPositionRange.w * 0.97;
    lowp float lit = nearest < own ? 0.0 : 1.0;
#else
#ifdef SHADOWS_DEPTH
    highp vec3 coord = xlv_SHADOW.xyz / xlv_SHADOW.w;
#else
    highp vec3 coord = xlv_SHADOW.xyz;
#endif
#ifdef SHADOWS_NATIVE
    lowp float lit = shadow2DEXT(_ShadowMapTexture, coord);
#else
    lowp float lit = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? 0.0 : 1.0;
#endif
#endif
    lit = max(lit, _LightShadowData.x);
#ifdef SHADOWS_SCREEN
    highp float fade = clamp(distance(xlv_WORLDPOS, zemra_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    lit = mix(lit, 1.0, fade);
#endif
    return lit;
}
#else
lowp float ShadowAttenuation()
{
    return 1.0;
}
#endif
void main()
{
    // Each control channel weighs one splat: red splat 0 ... alpha splat 3.
    lowp vec4 weights = texture2D(_Control, xlv_CONTROL);
    lowp vec3 albedo = weights.r * texture2D(_Splat0, xlv_SPLAT01.xy).rgb;
    albedo += weights.g * texture2D(_Splat1, xlv_SPLAT01.zw).rgb;
    albedo += weights.b * texture2D(_Splat2, xlv_SPLAT23.xy).rgb;
    albedo += weights.a * texture2D(_Splat3, xlv_SPLAT23.zw).rgb;
    gl_FragData[0] = vec4(albedo * (xlv_LIGHT * ShadowAttenuation() + xlv_AMBIENT), 0.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#define SHADOWS_SCREEN 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Control_ST;
uniform vec4 _Splat0_ST;
uniform vec4 _Splat1_ST;
uniform vec4 _Splat2_ST;
uniform vec4 _Splat3_ST;
out mediump vec2 xlv_CONTROL;
out mediump vec4 xlv_SPLAT01;
out mediump vec4 xlv_SPLAT23;
out lowp vec3 xlv_LIGHT;
out lowp vec3 xlv_AMBIENT;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    // The patch's first texture coordinate runs 0..1 across the terrain: the control texture
    // covers it once, each splat repeats by its tiling.
    vec2 uv = _glesMultiTexCoord0.xy;
    xlv_CONTROL = uv * _Control_ST.xy + _Control_ST.zw;
    xlv_SPLAT01 = vec4(uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);
    xlv_SPLAT23 = vec4(uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    // Towards the main light; none (zero) without a light.
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    xlv_SHADOW = _World2Shadow * world;
    xlv_WORLDPOS = world.xyz;
#endif
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#endif
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
in mediump vec2 xlv_CONTROL;
in mediump vec4 xlv_SPLAT01;
in mediump vec4 xlv_SPLAT23;
in lowp vec3 xlv_LIGHT;
in lowp vec3 xlv_AMBIENT;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SHADOW;
in highp vec3 xlv_WORLDPOS;
lowp float ShadowAttenuation()
{
#ifdef SHADOWS_CUBE
    highp vec3 toLight = xlv_WORLDPOS - _LightPositionRange.xyz;
    highp vec4 stored = texture(_ShadowMapTexture, toLight);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float own = length(toLight) * _LightPositionRange.w * 0.97;
    lowp float lit = nearest < own ? 0.0 : 1.0;
#else
#ifdef SHADOWS_DEPTH
    highp vec3 coord = xlv_SHADOW.xyz / xlv_SHADOW.w;
#else
    highp vec3 coord = xlv_SHADOW.xyz;
#endif
#ifdef SHADOWS_NATIVE
    lowp float lit = texture(_ShadowMapTexture, coord);
#else
    lowp float lit = texture(_ShadowMapTexture, coord.xy).r < coord.z ? 0.0 : 1.0;
#endif
#endif
    lit = max(lit, _LightShadowData.x);
#ifdef SHADOWS_SCREEN
    highp float fade = clamp(distance(xlv_WORLDPOS, zemra_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    lit = mix(lit, 1.0, fade);
#endif
    return lit;
}
#else
lowp float ShadowAttenuation()
{
    return 1.0;
}
#endif
void main()
{
    // Each control channel weighs one splat: red splat 0 ... alpha splat 3.
    lowp vec4 weights = texture(_Control, xlv_CONTROL);
    lowp vec3 albedo = weights.r * texture(_Splat0, xlv_SPLAT01.xy).rgb;
    albedo += weights.g * texture(_Splat1, xlv_SPLAT01.zw).rgb;
    albedo += weights.b * texture(_Splat2, xlv_SPLAT23.xy).rgb;
    albedo += weights.a * texture(_Splat3, xlv_SPLAT23.zw).rgb;
    _glesFragColor = vec4(albedo * (xlv_LIGHT * ShadowAttenuation() + xlv_AMBIENT), 0.0);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES
#define SHADOWS_SCREEN 1
#define SHADOWS_NATIVE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Control_ST;
uniform vec4 _Splat0_ST;
uniform vec4 _Splat1_ST;
uniform vec4 _Splat2_ST;
uniform vec4 _Splat3_ST;
varying mediump vec2 xlv_CONTROL;
varying mediump vec4 xlv_SPLAT01;
varying mediump vec4 xlv_SPLAT23;
varying lowp vec3 xlv_LIGHT;
varying lowp vec3 xlv_AMBIENT;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    // The patch's first texture coordinate runs 0..1 across the terrain: the control texture
    // covers it once, each splat repeats by its tiling.
    vec2 uv = _glesMultiTexCoord0.xy;
    xlv_CONTROL = uv * _Control_ST.xy + _Control_ST.zw;
    xlv_SPLAT01 = vec4(uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);
    xlv_SPLAT23 = vec4(uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    // Towards the main light; none (zero) without a light.
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    xlv_SHADOW = _World2Shadow * world;
    xlv_WORLDPOS = world.xyz;
#endif
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision mediump float;
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
varying mediump vec2 xlv_CONTROL;
varying mediump vec4 xlv_SPLAT01;
varying mediump vec4 xlv_SPLAT23;
varying lowp vec3 xlv_LIGHT;
varying lowp vec3 xlv_AMBIENT;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 zemra_ShadowFadeCenterAndType;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
lowp float ShadowAttenuation()
{
#ifdef SHADOWS_CUBE
    highp vec3 toLight = xlv_WORLDPOS - _LightPositionRange.xyz;
    highp vec4 stored = textureCube(_ShadowMapTexture, toLight);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float own = length(toLight) * _LightPositionRange.w * 0.97;
    lowp float lit = nearest < own ? 0.0 : 1.0;
#else
#ifdef SHADOWS_DEPTH
    highp vec3 coord = xlv_SHADOW.xyz / xlv_SHADOW.w;
#else
    highp vec3 coord = xlv_SHADOW.xyz;
#endif
#ifdef SHADOWS_NATIVE
    lowp float lit = shadow2DEXT(_ShadowMapTexture, coord);
#else
    lowp float lit = texture2D(_ShadowMapTexture, coord.xy).r < coord.z ? 0.0 : 1.0;
#endif
#endif
    lit = max(lit, _LightShadowData.x);
#ifdef SHADOWS_SCREEN
    highp float fade = clamp(distance(xlv_WORLDPOS, zemra_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    lit = mix(lit, 1.0, fade);
#endif
    return lit;
}
#else
lowp float ShadowAttenuation()
{
    return 1.0;
}
#endif
void main()
{
    // Each control channel weighs one splat: red splat 0 ... alpha splat 3.
    lowp vec4 weights = texture2D(_Control, xlv_CONTROL);
    lowp vec3 albedo = weights.r * texture2D(_Splat0, xlv_SPLAT01.xy).rgb;
    albedo += weights.g * texture2D(_Splat1, xlv_SPLAT01.zw).rgb;
    albedo += weights.b * texture2D(_Splat2, xlv_SPLAT23.xy).rgb;
    albedo += weights.a * texture2D(_Splat3, xlv_SPLAT23.zw).rgb;
    gl_FragData[0] = vec4(albedo * (xlv_LIGHT * ShadowAttenuation() + xlv_AMBIENT), 0.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#define SHADOWS_SCREEN 1
#define SHADOWS_NATIVE 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Control_ST;
uniform vec4 _Splat0_ST;
uniform vec4 _Splat1_ST;
uniform vec4 _Splat2_ST;
uniform vec4 _Splat3_ST;
out mediump vec2 xlv_CONTROL;
out mediump vec4 xlv_SPLAT01;
out mediump vec4 xlv_SPLAT23;
out lowp vec3 xlv_LIGHT;
out lowp vec3 xlv_AMBIENT;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    // The patch's first texture coordinate runs 0..1 across the terrain: the control texture
    // covers it once, each splat repeats by its tiling.
    vec2 uv = _glesMultiTexCoord0.xy;
    xlv_CONTROL = uv * _Control_ST.xy + _Control_ST.zw;
    xlv_SPLAT01 = vec4(uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);
    xlv_SPLAT23 = vec4(uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    // Towards the main light; none (zero) without a light.
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
    xlv_SHADOW = _World2Shadow * world;
    xlv_WORLDPOS = world.xyz;
#endif
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#endif
precision mediump float;
out mediump vec4 _glesFragColor;
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
in mediump vec2 xlv_CONTROL;
in mediump vec4 xlv_SPLAT01;
in mediump vec4 xlv_SPLAT23;
in lowp vec3 xlv_LIGHT;
in lowp vec3 xlv_AMBIENT;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH)
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#ifdef SHADOWS_CUBE
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp vec4 _LightShadowData;
uniform highp vec4 zemra_ShadowFadeCenterAndType;
in highp vec4 xlv_SHADOW;
in highp vec3 xlv_WORLDPOS;
lowp float ShadowAttenuation()
{
#ifdef SHADOWS_CUBE
    highp vec3 toLight = xlv_WORLDPOS - _LightPositionRange.xyz;
    highp vec4 stored = texture(_ShadowMapTexture, toLight);
    highp float nearest = dot(stored, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    highp float own = length(toLight) * _LightPositionRange.w * 0.97;
    lowp float lit = nearest < own ? 0.0 : 1.0;
#else
#ifdef SHADOWS_DEPTH
    highp vec3 coord = xlv_SHADOW.xyz / xlv_SHADOW.w;
#else
    highp vec3 coord = xlv_SHADOW.xyz;
#endif
#ifdef SHADOWS_NATIVE
    lowp float lit = texture(_ShadowMapTexture, coord);
#else
    lowp float lit = texture(_ShadowMapTexture, coord.xy).r < coord.z ? 0.0 : 1.0;
#endif
#endif
    lit = max(lit, _LightShadowData.x);
#ifdef SHADOWS_SCREEN
    highp float fade = clamp(distance(xlv_WORLDPOS, zemra_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    lit = mix(lit, 1.0, fade);
#endif
    return lit;
}
#else
lowp float ShadowAttenuation()
{
    return 1.0;
}
#endif
void main()
{
    // Each control channel weighs one splat: red splat 0 ... alpha splat 3.
    lowp vec4 weights = texture(_Control, xlv_CONTROL);
    lowp vec3 albedo = weights.r * texture(_Splat0, xlv_SPLAT01.xy).rgb;
    albedo += weights.g * texture(_Splat1, xlv_SPLAT01.zw).rgb;
    albedo += weights.b * texture(_Splat2, xlv_SPLAT23.xy).rgb;
    albedo += weights.a * texture(_Splat3, xlv_SPLAT23.zw).rgb;
    _glesFragColor = vec4(albedo * (xlv_LIGHT * ShadowAttenuation() + xlv_AMBIENT), 0.0);
}
#endif
"
      }
    }
    Program "fp" {
      SubProgram "gles " {
        "!!GLES"
      }
      SubProgram "gles3 " {
        "!!GLES3"
      }
    }
  }
  }
  Fallback Off
}
