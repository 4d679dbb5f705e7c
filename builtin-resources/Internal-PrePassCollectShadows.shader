// The main directional light's shadow gathered on screen for the deferred lights: each pixel's
// world position from "_CameraDepthTexture" along the view ray the engine passes as the quad's
// normals (the far-plane corners in view space), into the shadow map by "_World2Shadow",
// compared with the map ("SHADOWS_NATIVE": the device compares). Red holds the shadow term (1
// lit, "_LightShadowData".x = 1 - strength in shadow), blue and alpha the depth in the far
// distance's units, in two 8-bit steps, for the screen-space blur; the texture starts as
// (1, 0, 1, 0), lit at the far plane.
Shader "Hidden/Internal-PrePassCollectShadows" {
  Properties {
    _ShadowMapTexture ("", any) = "" {}
  }
  SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off Fog { Mode Off }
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
uniform mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_RAY;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    xlv_RAY = _glesNormal;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform sampler2D _CameraDepthTexture;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_RAY;
void main()
{
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, xlv_TEXCOORD0).x + _ZBufferParams.y);
    vec3 view = xlv_RAY * depth;
    vec4 coord = _World2Shadow * (_CameraToWorld * vec4(view.xy, -view.z, 1.0));
#ifdef SHADOWS_NATIVE
    float lit = shadow2DEXT(_ShadowMapTexture, coord.xyz);
#else
    float lit = texture2D(_ShadowMapTexture, coord.xy).x < coord.z ? 0.0 : 1.0;
#endif
    vec2 steps = fract(vec2(1.0, 255.0) * min(depth, 0.999));
    steps.x -= steps.y / 255.0;
    gl_FragData[0] = vec4(max(lit, _LightShadowData.x), 0.0, steps);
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
uniform mat4 glstate_matrix_mvp;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_RAY;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    xlv_RAY = _glesNormal;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#endif
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
#ifdef SHADOWS_NATIVE
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
in highp vec2 xlv_TEXCOORD0;
in highp vec3 xlv_RAY;
void main()
{
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, xlv_TEXCOORD0).x + _ZBufferParams.y);
    vec3 view = xlv_RAY * depth;
    vec4 coord = _World2Shadow * (_CameraToWorld * vec4(view.xy, -view.z, 1.0));
#ifdef SHADOWS_NATIVE
    float lit = texture(_ShadowMapTexture, coord.xyz);
#else
    float lit = texture(_ShadowMapTexture, coord.xy).x < coord.z ? 0.0 : 1.0;
#endif
    vec2 steps = fract(vec2(1.0, 255.0) * min(depth, 0.999));
    steps.x -= steps.y / 255.0;
    _glesFragColor = vec4(max(lit, _LightShadowData.x), 0.0, steps);
}
#endif
"
      }
      SubProgram "gles " {
        Keywords { "SHADOWS_NATIVE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES
#define SHADOWS_NATIVE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_RAY;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    xlv_RAY = _glesNormal;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#extension GL_EXT_shadow_samplers : require
#endif
precision highp float;
uniform sampler2D _CameraDepthTexture;
#ifdef SHADOWS_NATIVE
uniform lowp sampler2DShadow _ShadowMapTexture;
#else
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
varying highp vec2 xlv_TEXCOORD0;
varying highp vec3 xlv_RAY;
void main()
{
    float depth = 1.0 / (_ZBufferParams.x * texture2D(_CameraDepthTexture, xlv_TEXCOORD0).x + _ZBufferParams.y);
    vec3 view = xlv_RAY * depth;
    vec4 coord = _World2Shadow * (_CameraToWorld * vec4(view.xy, -view.z, 1.0));
#ifdef SHADOWS_NATIVE
    float lit = shadow2DEXT(_ShadowMapTexture, coord.xyz);
#else
    float lit = texture2D(_ShadowMapTexture, coord.xy).x < coord.z ? 0.0 : 1.0;
#endif
    vec2 steps = fract(vec2(1.0, 255.0) * min(depth, 0.999));
    steps.x -= steps.y / 255.0;
    gl_FragData[0] = vec4(max(lit, _LightShadowData.x), 0.0, steps);
}
#endif
"
      }
      SubProgram "gles3 " {
        Keywords { "SHADOWS_NATIVE" }
        Bind "vertex" Vertex
        Bind "normal" Normal
        Bind "texcoord" TexCoord
        "!!GLES3
#version 300 es
#define SHADOWS_NATIVE 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out highp vec2 xlv_TEXCOORD0;
out highp vec3 xlv_RAY;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    xlv_RAY = _glesNormal;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_NATIVE
#endif
precision highp float;
out mediump vec4 _glesFragColor;
uniform sampler2D _CameraDepthTexture;
#ifdef SHADOWS_NATIVE
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform sampler2D _ShadowMapTexture;
#endif
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
in highp vec2 xlv_TEXCOORD0;
in highp vec3 xlv_RAY;
void main()
{
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, xlv_TEXCOORD0).x + _ZBufferParams.y);
    vec3 view = xlv_RAY * depth;
    vec4 coord = _World2Shadow * (_CameraToWorld * vec4(view.xy, -view.z, 1.0));
#ifdef SHADOWS_NATIVE
    float lit = texture(_ShadowMapTexture, coord.xyz);
#else
    float lit = texture(_ShadowMapTexture, coord.xy).x < coord.z ? 0.0 : 1.0;
#endif
    vec2 steps = fract(vec2(1.0, 255.0) * min(depth, 0.999));
    steps.x -= steps.y / 255.0;
    _glesFragColor = vec4(max(lit, _LightShadowData.x), 0.0, steps);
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
