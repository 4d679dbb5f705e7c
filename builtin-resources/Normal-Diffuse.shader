// Lambert lighting. The main directional light and ambient in the base pass, or the object's
// baked lightmap; every further pixel light (point, spot or directional) added by its own pass.
// Each pass receives its light's real-time shadow (the SHADOWS_* variants); the shadow casters
// and the vertex-lit passes come from the fallback.
Shader "Diffuse" {
  Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
  }
  SubShader {
    Tags { "RenderType"="Opaque" }
    LOD 200
  Pass {
    Name "FORWARD"
    Tags { "LightMode"="ForwardBase" }
    Program "vp" {
      SubProgram "gles " {
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
attribute vec4 _glesMultiTexCoord1;
uniform vec4 zemra_LightmapST;
varying mediump vec2 xlv_LIGHTMAP;
#else
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
varying lowp vec3 xlv_AMBIENT;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef LIGHTMAP_ON
    xlv_LIGHTMAP = _glesMultiTexCoord1.xy * zemra_LightmapST.xy + zemra_LightmapST.zw;
    xlv_LIGHT = vec3(0.0);
#else
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#endif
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
uniform sampler2D zemra_Lightmap;
varying mediump vec2 xlv_LIGHTMAP;
#else
varying lowp vec3 xlv_AMBIENT;
#endif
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
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp float shadow = ShadowAttenuation();
#ifdef LIGHTMAP_ON
    // The baked light (stored at half its value), darkened where a real-time shadow falls.
    lowp vec3 baked = 2.0 * texture2D(zemra_Lightmap, xlv_LIGHTMAP).rgb;
    lowp vec3 light = min(baked, vec3(shadow * 2.0));
#else
    lowp vec3 light = xlv_LIGHT * shadow + xlv_AMBIENT;
#endif
    gl_FragData[0] = vec4(albedo.rgb * light, albedo.a);
}
#endif
"
      }
      SubProgram "gles3 " {
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
out mediump vec2 xlv_TEXCOORD0;
out lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
in vec4 _glesMultiTexCoord1;
uniform vec4 zemra_LightmapST;
out mediump vec2 xlv_LIGHTMAP;
#else
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
out lowp vec3 xlv_AMBIENT;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef LIGHTMAP_ON
    xlv_LIGHTMAP = _glesMultiTexCoord1.xy * zemra_LightmapST.xy + zemra_LightmapST.zw;
    xlv_LIGHT = vec3(0.0);
#else
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#endif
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
in mediump vec2 xlv_TEXCOORD0;
in lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
uniform sampler2D zemra_Lightmap;
in mediump vec2 xlv_LIGHTMAP;
#else
in lowp vec3 xlv_AMBIENT;
#endif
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
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp float shadow = ShadowAttenuation();
#ifdef LIGHTMAP_ON
    // The baked light (stored at half its value), darkened where a real-time shadow falls.
    lowp vec3 baked = 2.0 * texture(zemra_Lightmap, xlv_LIGHTMAP).rgb;
    lowp vec3 light = min(baked, vec3(shadow * 2.0));
#else
    lowp vec3 light = xlv_LIGHT * shadow + xlv_AMBIENT;
#endif
    _glesFragColor = vec4(albedo.rgb * light, albedo.a);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES
#define SHADOWS_SCREEN 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
attribute vec4 _glesMultiTexCoord1;
uniform vec4 zemra_LightmapST;
varying mediump vec2 xlv_LIGHTMAP;
#else
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
varying lowp vec3 xlv_AMBIENT;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef LIGHTMAP_ON
    xlv_LIGHTMAP = _glesMultiTexCoord1.xy * zemra_LightmapST.xy + zemra_LightmapST.zw;
    xlv_LIGHT = vec3(0.0);
#else
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#endif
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
uniform sampler2D zemra_Lightmap;
varying mediump vec2 xlv_LIGHTMAP;
#else
varying lowp vec3 xlv_AMBIENT;
#endif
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
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp float shadow = ShadowAttenuation();
#ifdef LIGHTMAP_ON
    // The baked light (stored at half its value), darkened where a real-time shadow falls.
    lowp vec3 baked = 2.0 * texture2D(zemra_Lightmap, xlv_LIGHTMAP).rgb;
    lowp vec3 light = min(baked, vec3(shadow * 2.0));
#else
    lowp vec3 light = xlv_LIGHT * shadow + xlv_AMBIENT;
#endif
    gl_FragData[0] = vec4(albedo.rgb * light, albedo.a);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES3
#version 300 es
#define SHADOWS_SCREEN 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
out mediump vec2 xlv_TEXCOORD0;
out lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
in vec4 _glesMultiTexCoord1;
uniform vec4 zemra_LightmapST;
out mediump vec2 xlv_LIGHTMAP;
#else
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
out lowp vec3 xlv_AMBIENT;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef LIGHTMAP_ON
    xlv_LIGHTMAP = _glesMultiTexCoord1.xy * zemra_LightmapST.xy + zemra_LightmapST.zw;
    xlv_LIGHT = vec3(0.0);
#else
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#endif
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
in mediump vec2 xlv_TEXCOORD0;
in lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
uniform sampler2D zemra_Lightmap;
in mediump vec2 xlv_LIGHTMAP;
#else
in lowp vec3 xlv_AMBIENT;
#endif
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
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp float shadow = ShadowAttenuation();
#ifdef LIGHTMAP_ON
    // The baked light (stored at half its value), darkened where a real-time shadow falls.
    lowp vec3 baked = 2.0 * texture(zemra_Lightmap, xlv_LIGHTMAP).rgb;
    lowp vec3 light = min(baked, vec3(shadow * 2.0));
#else
    lowp vec3 light = xlv_LIGHT * shadow + xlv_AMBIENT;
#endif
    _glesFragColor = vec4(albedo.rgb * light, albedo.a);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES
#define SHADOWS_SCREEN 1
#define SHADOWS_NATIVE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
attribute vec4 _glesMultiTexCoord1;
uniform vec4 zemra_LightmapST;
varying mediump vec2 xlv_LIGHTMAP;
#else
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
varying lowp vec3 xlv_AMBIENT;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef LIGHTMAP_ON
    xlv_LIGHTMAP = _glesMultiTexCoord1.xy * zemra_LightmapST.xy + zemra_LightmapST.zw;
    xlv_LIGHT = vec3(0.0);
#else
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#endif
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
uniform sampler2D zemra_Lightmap;
varying mediump vec2 xlv_LIGHTMAP;
#else
varying lowp vec3 xlv_AMBIENT;
#endif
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
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp float shadow = ShadowAttenuation();
#ifdef LIGHTMAP_ON
    // The baked light (stored at half its value), darkened where a real-time shadow falls.
    lowp vec3 baked = 2.0 * texture2D(zemra_Lightmap, xlv_LIGHTMAP).rgb;
    lowp vec3 light = min(baked, vec3(shadow * 2.0));
#else
    lowp vec3 light = xlv_LIGHT * shadow + xlv_AMBIENT;
#endif
    gl_FragData[0] = vec4(albedo.rgb * light, albedo.a);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES3
#version 300 es
#define SHADOWS_SCREEN 1
#define SHADOWS_NATIVE 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
out mediump vec2 xlv_TEXCOORD0;
out lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
in vec4 _glesMultiTexCoord1;
uniform vec4 zemra_LightmapST;
out mediump vec2 xlv_LIGHTMAP;
#else
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
out lowp vec3 xlv_AMBIENT;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef LIGHTMAP_ON
    xlv_LIGHTMAP = _glesMultiTexCoord1.xy * zemra_LightmapST.xy + zemra_LightmapST.zw;
    xlv_LIGHT = vec3(0.0);
#else
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#endif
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
in mediump vec2 xlv_TEXCOORD0;
in lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
uniform sampler2D zemra_Lightmap;
in mediump vec2 xlv_LIGHTMAP;
#else
in lowp vec3 xlv_AMBIENT;
#endif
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
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp float shadow = ShadowAttenuation();
#ifdef LIGHTMAP_ON
    // The baked light (stored at half its value), darkened where a real-time shadow falls.
    lowp vec3 baked = 2.0 * texture(zemra_Lightmap, xlv_LIGHTMAP).rgb;
    lowp vec3 light = min(baked, vec3(shadow * 2.0));
#else
    lowp vec3 light = xlv_LIGHT * shadow + xlv_AMBIENT;
#endif
    _glesFragColor = vec4(albedo.rgb * light, albedo.a);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LIGHTMAP_ON" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES
#define LIGHTMAP_ON 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
attribute vec4 _glesMultiTexCoord1;
uniform vec4 zemra_LightmapST;
varying mediump vec2 xlv_LIGHTMAP;
#else
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
varying lowp vec3 xlv_AMBIENT;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef LIGHTMAP_ON
    xlv_LIGHTMAP = _glesMultiTexCoord1.xy * zemra_LightmapST.xy + zemra_LightmapST.zw;
    xlv_LIGHT = vec3(0.0);
#else
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#endif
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
uniform sampler2D zemra_Lightmap;
varying mediump vec2 xlv_LIGHTMAP;
#else
varying lowp vec3 xlv_AMBIENT;
#endif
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
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp float shadow = ShadowAttenuation();
#ifdef LIGHTMAP_ON
    // The baked light (stored at half its value), darkened where a real-time shadow falls.
    lowp vec3 baked = 2.0 * texture2D(zemra_Lightmap, xlv_LIGHTMAP).rgb;
    lowp vec3 light = min(baked, vec3(shadow * 2.0));
#else
    lowp vec3 light = xlv_LIGHT * shadow + xlv_AMBIENT;
#endif
    gl_FragData[0] = vec4(albedo.rgb * light, albedo.a);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LIGHTMAP_ON" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES3
#version 300 es
#define LIGHTMAP_ON 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
out mediump vec2 xlv_TEXCOORD0;
out lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
in vec4 _glesMultiTexCoord1;
uniform vec4 zemra_LightmapST;
out mediump vec2 xlv_LIGHTMAP;
#else
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
out lowp vec3 xlv_AMBIENT;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef LIGHTMAP_ON
    xlv_LIGHTMAP = _glesMultiTexCoord1.xy * zemra_LightmapST.xy + zemra_LightmapST.zw;
    xlv_LIGHT = vec3(0.0);
#else
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#endif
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
in mediump vec2 xlv_TEXCOORD0;
in lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
uniform sampler2D zemra_Lightmap;
in mediump vec2 xlv_LIGHTMAP;
#else
in lowp vec3 xlv_AMBIENT;
#endif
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
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp float shadow = ShadowAttenuation();
#ifdef LIGHTMAP_ON
    // The baked light (stored at half its value), darkened where a real-time shadow falls.
    lowp vec3 baked = 2.0 * texture(zemra_Lightmap, xlv_LIGHTMAP).rgb;
    lowp vec3 light = min(baked, vec3(shadow * 2.0));
#else
    lowp vec3 light = xlv_LIGHT * shadow + xlv_AMBIENT;
#endif
    _glesFragColor = vec4(albedo.rgb * light, albedo.a);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LIGHTMAP_ON" "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES
#define LIGHTMAP_ON 1
#define SHADOWS_SCREEN 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
attribute vec4 _glesMultiTexCoord1;
uniform vec4 zemra_LightmapST;
varying mediump vec2 xlv_LIGHTMAP;
#else
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
varying lowp vec3 xlv_AMBIENT;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef LIGHTMAP_ON
    xlv_LIGHTMAP = _glesMultiTexCoord1.xy * zemra_LightmapST.xy + zemra_LightmapST.zw;
    xlv_LIGHT = vec3(0.0);
#else
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#endif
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
uniform sampler2D zemra_Lightmap;
varying mediump vec2 xlv_LIGHTMAP;
#else
varying lowp vec3 xlv_AMBIENT;
#endif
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
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp float shadow = ShadowAttenuation();
#ifdef LIGHTMAP_ON
    // The baked light (stored at half its value), darkened where a real-time shadow falls.
    lowp vec3 baked = 2.0 * texture2D(zemra_Lightmap, xlv_LIGHTMAP).rgb;
    lowp vec3 light = min(baked, vec3(shadow * 2.0));
#else
    lowp vec3 light = xlv_LIGHT * shadow + xlv_AMBIENT;
#endif
    gl_FragData[0] = vec4(albedo.rgb * light, albedo.a);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LIGHTMAP_ON" "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES3
#version 300 es
#define LIGHTMAP_ON 1
#define SHADOWS_SCREEN 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
out mediump vec2 xlv_TEXCOORD0;
out lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
in vec4 _glesMultiTexCoord1;
uniform vec4 zemra_LightmapST;
out mediump vec2 xlv_LIGHTMAP;
#else
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
out lowp vec3 xlv_AMBIENT;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef LIGHTMAP_ON
    xlv_LIGHTMAP = _glesMultiTexCoord1.xy * zemra_LightmapST.xy + zemra_LightmapST.zw;
    xlv_LIGHT = vec3(0.0);
#else
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#endif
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
in mediump vec2 xlv_TEXCOORD0;
in lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
uniform sampler2D zemra_Lightmap;
in mediump vec2 xlv_LIGHTMAP;
#else
in lowp vec3 xlv_AMBIENT;
#endif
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
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp float shadow = ShadowAttenuation();
#ifdef LIGHTMAP_ON
    // The baked light (stored at half its value), darkened where a real-time shadow falls.
    lowp vec3 baked = 2.0 * texture(zemra_Lightmap, xlv_LIGHTMAP).rgb;
    lowp vec3 light = min(baked, vec3(shadow * 2.0));
#else
    lowp vec3 light = xlv_LIGHT * shadow + xlv_AMBIENT;
#endif
    _glesFragColor = vec4(albedo.rgb * light, albedo.a);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "LIGHTMAP_ON" "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES
#define LIGHTMAP_ON 1
#define SHADOWS_SCREEN 1
#define SHADOWS_NATIVE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
attribute vec4 _glesMultiTexCoord1;
uniform vec4 zemra_LightmapST;
varying mediump vec2 xlv_LIGHTMAP;
#else
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
varying lowp vec3 xlv_AMBIENT;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef LIGHTMAP_ON
    xlv_LIGHTMAP = _glesMultiTexCoord1.xy * zemra_LightmapST.xy + zemra_LightmapST.zw;
    xlv_LIGHT = vec3(0.0);
#else
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#endif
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_TEXCOORD0;
varying lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
uniform sampler2D zemra_Lightmap;
varying mediump vec2 xlv_LIGHTMAP;
#else
varying lowp vec3 xlv_AMBIENT;
#endif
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
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp float shadow = ShadowAttenuation();
#ifdef LIGHTMAP_ON
    // The baked light (stored at half its value), darkened where a real-time shadow falls.
    lowp vec3 baked = 2.0 * texture2D(zemra_Lightmap, xlv_LIGHTMAP).rgb;
    lowp vec3 light = min(baked, vec3(shadow * 2.0));
#else
    lowp vec3 light = xlv_LIGHT * shadow + xlv_AMBIENT;
#endif
    gl_FragData[0] = vec4(albedo.rgb * light, albedo.a);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "LIGHTMAP_ON" "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        Bind "texcoord1" TexCoord1
        "!!GLES3
#version 300 es
#define LIGHTMAP_ON 1
#define SHADOWS_SCREEN 1
#define SHADOWS_NATIVE 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
out mediump vec2 xlv_TEXCOORD0;
out lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
in vec4 _glesMultiTexCoord1;
uniform vec4 zemra_LightmapST;
out mediump vec2 xlv_LIGHTMAP;
#else
uniform vec4 _WorldSpaceLightPos0;
uniform lowp vec4 _LightColor0;
uniform lowp vec4 glstate_lightmodel_ambient;
out lowp vec3 xlv_AMBIENT;
#endif
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef LIGHTMAP_ON
    xlv_LIGHTMAP = _glesMultiTexCoord1.xy * zemra_LightmapST.xy + zemra_LightmapST.zw;
    xlv_LIGHT = vec3(0.0);
#else
    vec3 worldNormal = normalize(mat3(_Object2World) * _glesNormal);
    vec3 toLight = _WorldSpaceLightPos0.xyz * inversesqrt(max(dot(_WorldSpaceLightPos0.xyz, _WorldSpaceLightPos0.xyz), 1.0e-8));
    xlv_LIGHT = _LightColor0.rgb * (max(0.0, dot(worldNormal, toLight)) * 2.0);
    xlv_AMBIENT = glstate_lightmodel_ambient.rgb * 2.0;
#endif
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
in mediump vec2 xlv_TEXCOORD0;
in lowp vec3 xlv_LIGHT;
#ifdef LIGHTMAP_ON
uniform sampler2D zemra_Lightmap;
in mediump vec2 xlv_LIGHTMAP;
#else
in lowp vec3 xlv_AMBIENT;
#endif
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
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    lowp float shadow = ShadowAttenuation();
#ifdef LIGHTMAP_ON
    // The baked light (stored at half its value), darkened where a real-time shadow falls.
    lowp vec3 baked = 2.0 * texture(zemra_Lightmap, xlv_LIGHTMAP).rgb;
    lowp vec3 light = min(baked, vec3(shadow * 2.0));
#else
    lowp vec3 light = xlv_LIGHT * shadow + xlv_AMBIENT;
#endif
    _glesFragColor = vec4(albedo.rgb * light, albedo.a);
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
  Pass {
    Name "FORWARD"
    Tags { "LightMode"="ForwardAdd" }
    ZWrite Off Blend One One Fog { Color (0,0,0,0) }
    Program "vp" {
      SubProgram "gles " {
        Keywords { "POINT" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES
#define POINT 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    gl_FragData[0] = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "POINT" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#define POINT 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
out mediump vec2 xlv_TEXCOORD0;
out mediump vec3 xlv_NORMAL;
out highp vec3 xlv_TOLIGHT;
out highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
in mediump vec2 xlv_TEXCOORD0;
in mediump vec3 xlv_NORMAL;
in highp vec3 xlv_TOLIGHT;
in highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    _glesFragColor = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "SPOT" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES
#define SPOT 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    gl_FragData[0] = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SPOT" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#define SPOT 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
out mediump vec2 xlv_TEXCOORD0;
out mediump vec3 xlv_NORMAL;
out highp vec3 xlv_TOLIGHT;
out highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
in mediump vec2 xlv_TEXCOORD0;
in mediump vec3 xlv_NORMAL;
in highp vec3 xlv_TOLIGHT;
in highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    _glesFragColor = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "DIRECTIONAL" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES
#define DIRECTIONAL 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    gl_FragData[0] = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "DIRECTIONAL" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#define DIRECTIONAL 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
out mediump vec2 xlv_TEXCOORD0;
out mediump vec3 xlv_NORMAL;
out highp vec3 xlv_TOLIGHT;
out highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
in mediump vec2 xlv_TEXCOORD0;
in mediump vec3 xlv_NORMAL;
in highp vec3 xlv_TOLIGHT;
in highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    _glesFragColor = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "POINT" "SHADOWS_CUBE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES
#define POINT 1
#define SHADOWS_CUBE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    gl_FragData[0] = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "POINT" "SHADOWS_CUBE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#define POINT 1
#define SHADOWS_CUBE 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
out mediump vec2 xlv_TEXCOORD0;
out mediump vec3 xlv_NORMAL;
out highp vec3 xlv_TOLIGHT;
out highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
in mediump vec2 xlv_TEXCOORD0;
in mediump vec3 xlv_NORMAL;
in highp vec3 xlv_TOLIGHT;
in highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    _glesFragColor = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "SPOT" "SHADOWS_DEPTH" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES
#define SPOT 1
#define SHADOWS_DEPTH 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    gl_FragData[0] = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SPOT" "SHADOWS_DEPTH" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#define SPOT 1
#define SHADOWS_DEPTH 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
out mediump vec2 xlv_TEXCOORD0;
out mediump vec3 xlv_NORMAL;
out highp vec3 xlv_TOLIGHT;
out highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
in mediump vec2 xlv_TEXCOORD0;
in mediump vec3 xlv_NORMAL;
in highp vec3 xlv_TOLIGHT;
in highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    _glesFragColor = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES
#define SPOT 1
#define SHADOWS_DEPTH 1
#define SHADOWS_NATIVE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    gl_FragData[0] = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#define SPOT 1
#define SHADOWS_DEPTH 1
#define SHADOWS_NATIVE 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
out mediump vec2 xlv_TEXCOORD0;
out mediump vec3 xlv_NORMAL;
out highp vec3 xlv_TOLIGHT;
out highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
in mediump vec2 xlv_TEXCOORD0;
in mediump vec3 xlv_NORMAL;
in highp vec3 xlv_TOLIGHT;
in highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    _glesFragColor = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    gl_FragData[0] = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
out mediump vec2 xlv_TEXCOORD0;
out mediump vec3 xlv_NORMAL;
out highp vec3 xlv_TOLIGHT;
out highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
in mediump vec2 xlv_TEXCOORD0;
in mediump vec3 xlv_NORMAL;
in highp vec3 xlv_TOLIGHT;
in highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    _glesFragColor = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1
#define SHADOWS_NATIVE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
varying highp vec4 xlv_SHADOW;
varying highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
varying mediump vec2 xlv_TEXCOORD0;
varying mediump vec3 xlv_NORMAL;
varying highp vec3 xlv_TOLIGHT;
varying highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture2D(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    gl_FragData[0] = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" "SHADOWS_NATIVE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1
#define SHADOWS_NATIVE 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 _Object2World;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform mat4 _LightMatrix0;
out mediump vec2 xlv_TEXCOORD0;
out mediump vec3 xlv_NORMAL;
out highp vec3 xlv_TOLIGHT;
out highp vec4 xlv_LIGHTCOORD;
#if defined(SHADOWS_SCREEN) || defined(SHADOWS_DEPTH) || defined(SHADOWS_CUBE)
uniform highp mat4 _World2Shadow;
out highp vec4 xlv_SHADOW;
out highp vec3 xlv_WORLDPOS;
#endif
void main()
{
    vec4 world = _Object2World * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_NORMAL = mat3(_Object2World) * _glesNormal;
#ifdef DIRECTIONAL
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz;
#else
    xlv_TOLIGHT = _WorldSpaceLightPos0.xyz - world.xyz;
#endif
    xlv_LIGHTCOORD = _LightMatrix0 * world;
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
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _LightColor0;
in mediump vec2 xlv_TEXCOORD0;
in mediump vec3 xlv_NORMAL;
in highp vec3 xlv_TOLIGHT;
in highp vec4 xlv_LIGHTCOORD;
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
// How much of the light reaches the point: a point light fades out to its range; a spot light
// (its light coordinates spread the cone over -0.5..0.5, its depth 0..1 to the range) also
// fades towards the cone's edge.
highp float LightAttenuation()
{
#ifdef POINT
    return clamp(1.0 - dot(xlv_LIGHTCOORD.xyz, xlv_LIGHTCOORD.xyz), 0.0, 1.0);
#elif defined(SPOT)
    if (xlv_LIGHTCOORD.w <= 0.0)
        return 0.0;
    highp float across = 2.0 * length(xlv_LIGHTCOORD.xy / xlv_LIGHTCOORD.w);
    highp float depth = xlv_LIGHTCOORD.z;
    return clamp((1.0 - across) * 4.0, 0.0, 1.0) * clamp(1.0 - depth * depth, 0.0, 1.0);
#else
    return 1.0;
#endif
}
void main()
{
    lowp vec4 albedo = texture(_MainTex, xlv_TEXCOORD0) * _Color;
    highp float lambert = max(0.0, dot(normalize(xlv_NORMAL), normalize(xlv_TOLIGHT)));
    lowp float light = lambert * LightAttenuation() * ShadowAttenuation() * 2.0;
    _glesFragColor = vec4(albedo.rgb * _LightColor0.rgb * light, 0.0);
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
  Fallback "VertexLit"
}
